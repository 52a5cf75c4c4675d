#include "OfferPipe.h"

#include "DisplayWait.h"
#include "transfer/GlobalBlockWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kCancelSlice{50};
// Asked of every read, so a small pipe does not cost a wake-up per 4 KiB.
constexpr std::size_t kReadRoom = 256 * 1024;
// A larger pipe lets a fast owner run ahead of us: fewer switches between
// the two processes on a large transfer. Limited by fs.pipe-max-size.
constexpr int kPipeSize = 1024 * 1024;

class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() { close(FFd); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

enum class TDrain { Open, Ended, TooLarge, Failed };

// Reads what the pipe holds now.
TDrain Drain(int fd, TGlobalBlockWriter& writer, TTransferProgress& progress, bool& arrived)
{
    for (;;) {
        std::span<std::byte> room = writer.Room(kReadRoom);
        if (room.empty())
            return writer.PastCap() ? TDrain::TooLarge : TDrain::Failed;
        ssize_t count = read(fd, room.data(), room.size());
        if (count > 0) {
            writer.Commit(static_cast<std::size_t>(count));
            progress.Bytes += static_cast<std::uint64_t>(count);
            arrived = true;
            continue;
        }
        writer.Commit(0);
        if (count == 0)
            return TDrain::Ended;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? TDrain::Open : TDrain::Failed;
    }
}

} // namespace

TPipeResult ReadOfferPipe(int fd, wl_display* display, TTransferControl& control, TTransferProgress& progress)
{
    TFd pipe(fd);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETPIPE_SZ, kPipeSize); // a smaller pipe only costs speed
    TGlobalBlockWriter writer(control.EntryCap);
    TClock::time_point lastArrival = TClock::now();
    for (;;) {
        if (control.Cancelled)
            return {TPipeEnd::Cancelled, nullptr};
        auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - lastArrival);
        if (quiet >= control.StallDeadline)
            return {TPipeEnd::Stalled, nullptr};
        TDisplayWait wait = WaitOnDisplay(display, fd, std::min(kCancelSlice, control.StallDeadline - quiet));
        if (wait.Failed)
            return {TPipeEnd::Failed, nullptr};
        if (!wait.OtherReady)
            continue;
        bool arrived = false;
        TDrain drained = Drain(fd, writer, progress, arrived);
        if (arrived) {
            lastArrival = TClock::now();
            if (control.Progress)
                control.Progress(progress);
        }
        if (drained == TDrain::Failed)
            return {TPipeEnd::Failed, nullptr};
        if (drained == TDrain::TooLarge || writer.PastCap())
            return {TPipeEnd::TooLarge, nullptr};
        if (drained == TDrain::Ended) {
            HGLOBAL block = writer.Release();
            return {block ? TPipeEnd::Complete : TPipeEnd::Failed, block};
        }
    }
}
