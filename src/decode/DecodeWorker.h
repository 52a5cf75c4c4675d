// Decodes the displayed entry on a thread of its own, so a large entry never
// holds up a window. Only the newest request counts: one that arrives while
// another runs replaces it, and what an older request yields is dropped.
#pragma once

#include "decode/DecodedEntry.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// An image decoded by the platform's readers, in the platform's own type.
class TDecodedPixels {
public:
    virtual ~TDecodedPixels() = default;
};

// The readers scale larger images down to this many pixels a side, on the
// worker thread, so the window has little to draw.
inline constexpr unsigned kShownImageSide = 1024;

// The platform's image readers; called on the worker thread.
class IPixelReader {
public:
    virtual ~IPixelReader() = default;
    // `bytes` is the entry; image.FileHeader goes before it. Null with
    // `error` set when the readers cannot decode it.
    virtual std::unique_ptr<TDecodedPixels> Read(const TImageInfo& image, TByteSpan bytes, std::string& error) = 0;
};

// A request yields the entry first, then for an image a second result
// with the pixels, so the fields show while the pixels are decoded.
struct TDecodeResult {
    std::uint64_t Request = 0;
    std::optional<TDecodedEntry> Entry;
    std::unique_ptr<TDecodedPixels> Pixels;
    std::string PixelError;
};

class TDecodeWorker {
public:
    // `ready` runs on the worker thread whenever a result waits; the window
    // answers it by calling Take on its own thread.
    TDecodeWorker(IPixelReader& pixels, std::function<void()> ready);
    ~TDecodeWorker();
    TDecodeWorker(const TDecodeWorker&) = delete;
    TDecodeWorker& operator=(const TDecodeWorker&) = delete;

    // `owner` keeps the bytes valid until the decoding is done with them.
    // failure: why the entry has no bytes, shown first; empty when it has them.
    // lead: how the entry was read (its medium, its time), shown first.
    // replyType: the type an X owner named the bytes by, empty when not known.
    void Decode(std::shared_ptr<const void> owner, std::string formatName, TByteSpan bytes,
                std::string failure = {}, std::string replyType = {}, std::vector<TDecodedField> lead = {});
    // Nothing is on show any more: what the requests so far yield is dropped.
    void Forget();
    // The waiting results of the newest request, oldest first.
    std::vector<TDecodeResult> Take();

private:
    struct TRequest {
        std::uint64_t Number = 0;
        std::shared_ptr<const void> Owner;
        std::string FormatName;
        TByteSpan Bytes;
        std::string Failure;
        std::string ReplyType;
        std::vector<TDecodedField> Lead;
    };

    void Run();
    bool Superseded();
    void Deliver(TDecodeResult result);

    IPixelReader& FPixels;
    std::function<void()> FReady;
    std::mutex FLock;
    std::condition_variable FWake;
    std::optional<TRequest> FPending;
    std::uint64_t FNewest = 0;
    std::vector<TDecodeResult> FResults;
    bool FStopping = false;
    std::thread FThread; // last: starts once the rest is built
};
