// Waits on a Wayland connection of our own with a bound: libwayland's own
// dispatch and roundtrip wait forever on a compositor that stops answering.
#pragma once

#include <chrono>
#include <span>

struct pollfd;

struct wl_display;

struct TDisplayWait {
    bool Failed = false;     // the connection is broken
    bool OtherReady = false; // the other descriptor is readable or hung up
};

// Sends what is queued, waits at most timeout for the compositor's events
// or for otherFd (-1 for none), and dispatches whatever events arrived.
TDisplayWait WaitOnDisplay(wl_display* display, int otherFd, std::chrono::milliseconds timeout);
// The same for any number of other descriptors, each waited for the events
// it asks for and told in its revents. False when the connection broke.
bool WaitOnDisplay(wl_display* display, std::span<pollfd> others, std::chrono::milliseconds timeout);

// Waits until the compositor has handled every request sent so far, and
// dispatches the events it sent meanwhile. False when the connection broke
// or the deadline passed first.
bool RoundTrip(wl_display* display, std::chrono::milliseconds deadline);
