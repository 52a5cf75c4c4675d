// What the programs we serve asked of us: every request on every path where
// Qarvel owns a selection or a drag, kept in a bounded log that the
// Requests window and `--log` read while serving goes on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class TServeOutcome {
    Sent,       // every byte went out
    NotOffered, // a format we do not offer: the most telling row
    Refused,    // offered, but without bytes to give (it failed when read)
    Cancelled,  // the consumer went away during the transfer
    Stalled,    // the consumer stopped asking for the rest
    Told,       // no bytes asked: the consumer told us something (DELETE, SetData, a drop's effect)
};

struct TServeRequest {
    std::chrono::system_clock::time_point Time; // when it was asked
    std::string Served;                         // what we serve: "clipboard", "primary", "drag"
    std::string Requestor;                      // the asking program; empty when it cannot be known
    std::string Format;                         // the target, MIME type or format, as asked
    std::string Medium;                         // Windows: medium, aspect and index asked for
    TServeOutcome Outcome = TServeOutcome::Sent;
    std::uint64_t Bytes = 0;                    // sent
    std::chrono::milliseconds Took{0};          // from the request to its last byte
    std::string Detail;                         // what the consumer wrote back, or why it was refused
};

// Where an owner reports each request once it has its outcome. Called on
// the serving thread; must be cheap and never throw.
class IServeLog {
public:
    virtual ~IServeLog() = default;
    virtual void Record(TServeRequest request) noexcept = 0;
};

// What a window that lists the log does to catch up: drop FellOut rows
// from the top of what it lists (the log's bound let them go), then add New
// at the end.
struct TServeLogChange {
    std::size_t FellOut = 0;
    std::vector<TServeRequest> New; // oldest first, never more than the bound
};

// How many requests the log keeps unless the settings say otherwise.
inline constexpr std::size_t kDefaultServeLogRows = 10000;

// The log itself: thread-safe, the oldest rows dropped past its capacity, so
// a consumer that asks in a loop can neither grow it nor slow the serving.
class TServeLog final : public IServeLog {
public:
    explicit TServeLog(std::size_t capacity = kDefaultServeLogRows);

    // The oldest rows go at once when the log holds more than capacity.
    void SetCapacity(std::size_t capacity);
    std::size_t Capacity() const;

    void Record(TServeRequest request) noexcept override;

    // The rows recorded after the one numbered seen (0: from the oldest kept),
    // oldest first; seen becomes the number of the last. Rows dropped before
    // they were read are lost to the reader, as the log is bounded.
    std::vector<TServeRequest> Since(std::uint64_t& seen) const;
    // The same for a window that lists `listed` rows read this way: what is
    // new, and how many of its rows the bound lets go to make room.
    TServeLogChange Changes(std::uint64_t& seen, std::size_t listed) const;

    // Called on the recording thread with each new row (for --log, which
    // prints as requests come); set before serving starts.
    void SetListener(std::function<void(const TServeRequest&)> listener);

private:
    std::vector<TServeRequest> SinceLocked(std::uint64_t& seen) const;

    std::size_t FCapacity;
    mutable std::mutex FMutex;
    std::deque<TServeRequest> FRows;
    std::uint64_t FRecorded = 0; // number of the newest row
    std::function<void(const TServeRequest&)> FListener;
};
