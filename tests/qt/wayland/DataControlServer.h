// A Wayland server of the tests' own, for the ext-data-control-v1 path that
// no compositor on this machine offers: it lists a seat and (unless told
// not to) ext_data_control_manager_v1, and serves selections it is given.
// Runs on a thread of its own, listening in a private runtime folder.
#pragma once

#include "transfer/SelectionSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct TServedType {
    std::string Type;
    std::string Bytes;
    bool Stalls = false; // takes the request and never writes nor closes
};

class TDataControlServer {
public:
    // offersDataControl false: a seat alone, as on a compositor without it.
    explicit TDataControlServer(bool offersDataControl = true);
    ~TDataControlServer();
    TDataControlServer(const TDataControlServer&) = delete;
    TDataControlServer& operator=(const TDataControlServer&) = delete;

    // For a client: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, or the socket's
    // whole path as the display's name.
    const std::string& RuntimeDir() const;
    const std::string& SocketName() const;
    std::string SocketPath() const;

    // Every data device is told the new selection before this returns;
    // no types at all: the selection is empty.
    void Offer(TSelection which, std::vector<TServedType> types);
    // Data devices bound now, and ever.
    std::size_t Devices() const;
    std::size_t DevicesMade() const;

    // Public for the protocol's callbacks in the source file alone.
    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};
