// The decoded view's worker tells the window's thread that results wait; a
// test takes them as that thread would, until what it waits for is shown.
#pragma once

#include "decode/DecodedViewCore.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class TDecodedResultsWaiting {
public:
    // What the view core calls from its worker.
    std::function<void()> Signal()
    {
        return [this] {
            std::lock_guard lock(FLock);
            FWaiting = true;
            FWake.notify_all();
        };
    }
    // Takes the view's results each time some wait, until shown() holds;
    // false when it still does not after a generous bound.
    bool TakeUntil(TDecodedViewCore& view, const std::function<bool()>& shown)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!shown()) {
            std::unique_lock lock(FLock);
            if (!FWake.wait_until(lock, limit, [this] { return FWaiting; }))
                return false;
            FWaiting = false;
            lock.unlock();
            view.TakeResults();
        }
        return true;
    }

private:
    std::mutex FLock;
    std::condition_variable FWake;
    bool FWaiting = false;
};
