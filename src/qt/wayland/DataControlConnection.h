// A connection of our own to the compositor with the seat and a data-control
// manager bound: what both the selection reader and the selection owner
// start from.
#pragma once

#include <chrono>
#include <memory>
#include <string>

struct wl_display;
struct wl_proxy;
struct wl_registry;
struct TDataControlProtocol;

class TDataControlConnection {
public:
    // Null when no compositor answers on display (null: $WAYLAND_DISPLAY)
    // within timeout, or when it offers neither data-control protocol or no
    // seat.
    static std::unique_ptr<TDataControlConnection> Open(const char* display, std::chrono::milliseconds timeout);
    ~TDataControlConnection();
    TDataControlConnection(const TDataControlConnection&) = delete;
    TDataControlConnection& operator=(const TDataControlConnection&) = delete;

    wl_display* Display() const { return FDisplay; }
    wl_proxy* Seat() const { return FSeat; }
    wl_proxy* Manager() const { return FManager; }
    const TDataControlProtocol& Protocol() const { return *FProtocol; }
    // Whether the manager's version has the primary selection.
    bool HasPrimary() const;
    // The manager interface in use and its version, e.g.
    // "zwlr_data_control_manager_v1 2".
    std::string Name() const;

private:
    TDataControlConnection() = default;

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_proxy* FSeat = nullptr;
    wl_proxy* FManager = nullptr;
    const TDataControlProtocol* FProtocol = nullptr;
};
