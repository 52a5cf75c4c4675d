/*
 * Runs one poll over the display's socket and the caller's descriptors, inside libwayland's
 * prepare, read and dispatch sequence. The span overload does the work; the single-descriptor one
 * wraps it, and RoundTrip repeats that until its sync callback fires or time runs out. Listeners
 * run inside these calls, so state they touch can change across each one.
 */
#include "DisplayWait.h"

#include <wayland-client.h>

#include <cerrno>
#include <poll.h>
#include <vector>

bool WaitOnDisplay(wl_display* display, std::span<pollfd> others, std::chrono::milliseconds timeout)
{
    // Events already read must be dispatched before the next read may start.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    // A read is now announced: every way out must read or cancel, or other threads reading this
    // display would hang.
    int flushed = wl_display_flush(display);
    if (flushed < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    // A full socket takes the rest of the requests once it drains.
    std::vector<pollfd> fds;
    fds.reserve(others.size() + 1);
    fds.push_back({wl_display_get_fd(display), static_cast<short>(POLLIN | (flushed < 0 ? POLLOUT : 0)), 0});
    fds.insert(fds.end(), others.begin(), others.end());
    int ready = poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) {
        wl_display_cancel_read(display);
        return false;
    }
    // POLLOUT alone brings nothing to read; the next call's flush sends the rest.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
        // A hung-up socket reads as an error here.
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    // poll filled copies, so results go back shifted by one: others[0] takes fds[1]. A timeout or
    // signal zeroes them.
    for (std::size_t i = 0; i < others.size(); ++i)
        others[i].revents = ready > 0 ? fds[i + 1].revents : 0;
    return wl_display_dispatch_pending(display) >= 0;
}

TDisplayWait WaitOnDisplay(wl_display* display, int otherFd, std::chrono::milliseconds timeout)
{
    pollfd other{otherFd, POLLIN, 0};
    TDisplayWait result;
    result.Failed = !WaitOnDisplay(display, std::span<pollfd>(&other, otherFd >= 0 ? 1 : 0), timeout);
    result.OtherReady = !result.Failed && other.revents != 0;
    return result;
}

namespace {

void SyncDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

const wl_callback_listener kSyncListener = {SyncDone};

} // namespace

bool RoundTrip(wl_display* display, std::chrono::milliseconds deadline)
{
    using TClock = std::chrono::steady_clock;
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    if (!callback)
        return false;
    wl_callback_add_listener(callback, &kSyncListener, &done);
    TClock::time_point end = TClock::now() + deadline;
    bool failed = false;
    while (!done && !failed) {
        // Rounds down: 0.6 ms left counts as 0 and ends the loop, so poll never gets a negative,
        // endless timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now());
        if (left.count() <= 0)
            break;
        failed = WaitOnDisplay(display, -1, left).Failed;
    }
    // The listener holds the address of done, a local, so the callback must not outlive this call.
    wl_callback_destroy(callback);
    return done;
}
