#include "WaylandSelectionOwner.h"

#include "DataControlConnection.h"
#include "DataControlProtocol.h"
#include "DisplayWait.h"
#include "PipePeer.h"
#include "core/Utf.h"
#include "export/SaveCommands.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// How soon serving notices that it is to stop.
constexpr std::chrono::milliseconds kStopPoll{100};
// A larger pipe lets a fast reader take more per wake-up; limited by
// fs.pipe-max-size, and a smaller one only costs speed.
constexpr int kPipeSize = 1024 * 1024;

// A reader's pipe and how far its entry has gone into it.
struct TTransfer {
    int Fd; // -1 once given up for a newer one
    const std::string* Bytes;
    std::size_t Sent = 0;
    TClock::time_point LastProgress;
    TClock::time_point Asked;
    TServeRequest Logged; // its row, recorded when the transfer ends
};

enum class TWrite { Open, Done, Failed };

// Writes what the pipe takes now.
TWrite WriteSome(TTransfer& transfer)
{
    while (transfer.Sent < transfer.Bytes->size()) {
        ssize_t count = write(transfer.Fd, transfer.Bytes->data() + transfer.Sent, transfer.Bytes->size() - transfer.Sent);
        if (count > 0) {
            transfer.Sent += static_cast<std::size_t>(count);
            transfer.LastProgress = TClock::now();
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && errno == EAGAIN ? TWrite::Open : TWrite::Failed;
    }
    return TWrite::Done;
}

// A reader that goes away mid-transfer raises SIGPIPE in the writing
// thread: held back while serving and dropped after, so it never ends the
// program nor reaches another thread.
class TQuietBrokenPipes {
public:
    TQuietBrokenPipes()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &FPipe, &FBefore);
    }
    ~TQuietBrokenPipes()
    {
        timespec none{};
        while (sigtimedwait(&FPipe, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &FBefore, nullptr);
    }
    TQuietBrokenPipes(const TQuietBrokenPipes&) = delete;
    TQuietBrokenPipes& operator=(const TQuietBrokenPipes&) = delete;

private:
    sigset_t FPipe;
    sigset_t FBefore;
};

} // namespace

void CheckWaylandTypes(const std::vector<TSavedEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].Name;
        const char* why = nullptr;
        if (!IsUtf8(name))
            why = "has a name that is not UTF-8";
        else if (name.find('\0') != std::string::npos)
            why = "has a NUL in its name";
        else if (name.size() > kMaxWaylandTypeBytes)
            why = "has a name too long for a Wayland message";
        if (why)
            throw ESavedFolder(kNothingOffered + SavedEntryLabel(i, entries[i]) + " " + why +
                               ", which cannot be a Wayland MIME type");
    }
}

struct TWaylandSelectionOwner::TImpl {
    std::unique_ptr<TDataControlConnection> Connection;
    std::vector<TSavedEntry> Entries;
    IServeLog* Log = nullptr;
    std::string Served; // how the log names our selection
    wl_proxy* Device = nullptr;
    wl_proxy* Source = nullptr;
    bool Lost = false;     // the source was cancelled: another client took the selection
    bool Finished = false; // the device is no longer valid
    std::vector<TTransfer> Transfers;

    ~TImpl()
    {
        for (const TTransfer& transfer : Transfers)
            if (transfer.Fd >= 0)
                close(transfer.Fd);
        if (Source)
            DestroyDataSource(Source);
        if (Device)
            DestroyDataDevice(Device);
        // Sent before the connection goes, so the selection ends at once.
        if (Connection)
            wl_display_flush(Connection->Display());
    }

    static void Send(void* data, wl_proxy*, const char* mimeType, std::int32_t fd)
    {
        auto& impl = *static_cast<TImpl*>(data);
        auto found = std::find_if(impl.Entries.begin(), impl.Entries.end(),
                                  [mimeType](const TSavedEntry& entry) { return entry.Name == mimeType; });
        TServeRequest row = impl.Row(mimeType, fd);
        // Wayland has no refusal: a type we cannot answer gets no bytes.
        if (found == impl.Entries.end() || !HasSavedBytes(*found) || found->Bytes.empty()) {
            if (found == impl.Entries.end())
                row.Outcome = TServeOutcome::NotOffered;
            else if (!HasSavedBytes(*found))
                row.Outcome = TServeOutcome::Refused;
            impl.Record(std::move(row));
            close(fd);
            return;
        }
        impl.MakeRoom();
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETPIPE_SZ, kPipeSize);
        auto now = TClock::now();
        impl.Transfers.push_back({fd, &found->Bytes.Get(), 0, now, now, std::move(row)});
    }

    // A request's row, as far as it is known when it is asked; the reader
    // is looked for only when there is a log to tell.
    TServeRequest Row(const char* mimeType, int fd) const
    {
        TServeRequest row;
        if (!Log)
            return row;
        row.Time = std::chrono::system_clock::now();
        row.Served = Served;
        row.Requestor = PipePeerProcess(fd);
        row.Format = mimeType;
        return row;
    }

    void Record(TServeRequest row) const
    {
        if (Log)
            Log->Record(std::move(row));
    }

    void Ended(TTransfer& transfer, TServeOutcome outcome) const
    {
        if (!Log)
            return;
        transfer.Logged.Outcome = outcome;
        transfer.Logged.Bytes = transfer.Sent;
        transfer.Logged.Took =
            std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - transfer.Asked);
        Record(std::move(transfer.Logged));
    }

    // Closes the open pipe that has gone longest without taking a byte when
    // kMaxWaylandTransfers are open. It stays in the list until the next
    // Pump, whose poll results are in the list's order.
    void MakeRoom()
    {
        std::vector<TTransfer*> open;
        for (TTransfer& transfer : Transfers)
            if (transfer.Fd >= 0)
                open.push_back(&transfer);
        if (open.size() < kMaxWaylandTransfers)
            return;
        TTransfer* stalest = *std::min_element(open.begin(), open.end(), [](const TTransfer* a, const TTransfer* b) {
            return a->LastProgress < b->LastProgress;
        });
        Ended(*stalest, TServeOutcome::Stalled);
        close(stalest->Fd);
        stalest->Fd = -1;
    }

    static void Cancelled(void* data, wl_proxy*) { static_cast<TImpl*>(data)->Lost = true; }

    // The device tells every selection, ours included; we read none of them.
    static void DataOffer(void*, wl_proxy*, wl_proxy* offer) { DestroyOffer(offer); }
    static void Selection(void*, wl_proxy*, wl_proxy*) {}
    static void DeviceFinished(void* data, wl_proxy*) { static_cast<TImpl*>(data)->Finished = true; }

    static constexpr TDataControlSourceListener kSourceListener = {Send, Cancelled};
    static constexpr TDataControlDeviceListener kDeviceListener = {DataOffer, Selection, DeviceFinished, Selection};

    // Writes to every pipe that has room, and lets go of those done,
    // failed or stalled.
    void Pump(const std::vector<pollfd>& ready)
    {
        auto now = TClock::now();
        std::vector<TTransfer> going;
        for (std::size_t i = 0; i < Transfers.size(); ++i) {
            TTransfer& transfer = Transfers[i];
            if (transfer.Fd < 0)
                continue;
            // Transfers asked for during this wait have not been polled: try them at once.
            bool writable = i >= ready.size() || ready[i].revents != 0;
            TWrite state = writable ? WriteSome(transfer) : TWrite::Open;
            if (state == TWrite::Open && now - transfer.LastProgress < kTransferStallDeadline) {
                going.push_back(std::move(transfer));
                continue;
            }
            Ended(transfer, state == TWrite::Done     ? TServeOutcome::Sent
                            : state == TWrite::Failed ? TServeOutcome::Cancelled
                                                      : TServeOutcome::Stalled);
            close(transfer.Fd);
        }
        Transfers = std::move(going);
    }

    std::chrono::milliseconds NextWait() const
    {
        auto until = TClock::now() + kStopPoll;
        for (const TTransfer& transfer : Transfers)
            until = std::min(until, transfer.LastProgress + kTransferStallDeadline);
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now()));
    }
};

TWaylandSelectionOwner::TWaylandSelectionOwner(std::unique_ptr<TDataControlConnection> connection, TSelection which,
                                               std::vector<TSavedEntry> entries, IServeLog* log)
    : FImpl(std::make_unique<TImpl>())
{
    CheckWaylandTypes(entries);
    if (which == TSelection::Primary && !connection->HasPrimary())
        throw std::runtime_error("the compositor's " + connection->Name() + " has no primary selection");
    TImpl& impl = *FImpl;
    impl.Connection = std::move(connection);
    impl.Entries = std::move(entries);
    impl.Log = log;
    impl.Served = which == TSelection::Primary ? "primary" : "clipboard";
    const TDataControlConnection& wayland = *impl.Connection;
    impl.Device = GetDataDevice(wayland.Protocol(), wayland.Manager(), wayland.Seat());
    impl.Source = CreateDataSource(wayland.Protocol(), wayland.Manager());
    if (!impl.Device || !impl.Source)
        throw std::runtime_error("the compositor's connection broke");
    ListenToDevice(impl.Device, TImpl::kDeviceListener, &impl);
    ListenToSource(impl.Source, TImpl::kSourceListener, &impl);
    std::vector<const std::string*> offered;
    for (const TSavedEntry& entry : impl.Entries) {
        // The name is the key a reader asks by: a second entry of the same name could never be asked for.
        if (std::none_of(offered.begin(), offered.end(), [&](const std::string* name) { return *name == entry.Name; })) {
            OfferType(impl.Source, entry.Name.c_str());
            offered.push_back(&entry.Name);
        }
    }
    if (which == TSelection::Primary)
        SetPrimarySelection(impl.Device, impl.Source);
    else
        SetSelection(impl.Device, impl.Source);
    if (!RoundTrip(wayland.Display(), kTransferStallDeadline) || impl.Finished)
        throw std::runtime_error("the compositor did not answer");
    if (impl.Lost)
        throw std::runtime_error("the compositor did not make us the owner");
}

TWaylandSelectionOwner::~TWaylandSelectionOwner() = default;

bool TWaylandSelectionOwner::Serve(const std::atomic<bool>& stop, std::string& error)
{
    TQuietBrokenPipes quiet;
    TImpl& impl = *FImpl;
    std::vector<pollfd> ready;
    while (!impl.Lost || !impl.Transfers.empty()) {
        if (stop) {
            error = "stopped";
            return false;
        }
        ready.clear();
        for (const TTransfer& transfer : impl.Transfers)
            ready.push_back({transfer.Fd, POLLOUT, 0});
        if (!WaitOnDisplay(impl.Connection->Display(), ready, impl.NextWait()) || impl.Finished) {
            error = "the connection to the compositor broke";
            return false;
        }
        impl.Pump(ready);
    }
    return true;
}
