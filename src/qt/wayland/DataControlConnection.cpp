/*
 * Opens a Wayland connection and binds the seat and a data-control manager on it. Open connects,
 * collects the registry's globals in a first round trip, picks one of the two protocols, binds,
 * and waits for a second round trip. A failed step returns null, and the destructor releases
 * whatever had been made by then.
 */
#include "DataControlConnection.h"

#include "DataControlProtocol.h"
#include "DisplayWait.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

// Name stays 0 until the registry announces the global, and Open reads 0 as absent.
struct TGlobal {
    std::uint32_t Name = 0;
    std::uint32_t Version = 0;
};

// What the registry lists that we can use.
struct TGlobals {
    TGlobal Seat, Ext, Wlr;
};

void GlobalAdded(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<TGlobals*>(data);
    TGlobal global{name, version};
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.Seat.Name == 0)
        globals.Seat = global;
    else if (std::strcmp(interface, kExtDataControl.Manager->name) == 0)
        globals.Ext = global;
    else if (std::strcmp(interface, kWlrDataControl.Manager->name) == 0)
        globals.Wlr = global;
}

// Has to be there though it does nothing: libwayland aborts on an event whose listener entry is
// null.
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

} // namespace

// Members may be null after a failed Open. The proxies go before the disconnect, as they belong to
// the display.
TDataControlConnection::~TDataControlConnection()
{
    if (FManager)
        DestroyDataControlManager(FManager);
    if (FSeat)
        wl_proxy_destroy(FSeat);
    if (FRegistry)
        wl_registry_destroy(FRegistry);
    if (FDisplay)
        wl_display_disconnect(FDisplay);
}

std::unique_ptr<TDataControlConnection> TDataControlConnection::Open(const char* display,
                                                                     std::chrono::milliseconds timeout)
{
    std::unique_ptr<TDataControlConnection> connection(new TDataControlConnection);
    connection->FDisplay = wl_display_connect(display);
    if (!connection->FDisplay)
        return nullptr;
    TGlobals globals;
    connection->FRegistry = wl_display_get_registry(connection->FDisplay);
    wl_registry_add_listener(connection->FRegistry, &kRegistryListener, &globals);
    if (!RoundTrip(connection->FDisplay, timeout) || globals.Seat.Name == 0)
        return nullptr;
    // ext is the standard the wlroots protocol became: preferred where both are.
    const TDataControlProtocol* protocol = globals.Ext.Name ? &kExtDataControl : &kWlrDataControl;
    const TGlobal& manager = globals.Ext.Name ? globals.Ext : globals.Wlr;
    if (manager.Name == 0)
        return nullptr;
    connection->FProtocol = protocol;
    connection->FSeat =
        static_cast<wl_proxy*>(wl_registry_bind(connection->FRegistry, globals.Seat.Name, &wl_seat_interface, 1));
    // Binding above the announced version is a protocol error. With wlr, where we speak 2, a
    // compositor announcing 1 is bound at 1, and one announcing 3 at 2.
    connection->FManager = static_cast<wl_proxy*>(wl_registry_bind(
        connection->FRegistry, manager.Name, protocol->Manager, std::min(manager.Version, protocol->Version)));
    if (!connection->FSeat || !connection->FManager || !RoundTrip(connection->FDisplay, timeout))
        return nullptr;
    return connection;
}

bool TDataControlConnection::HasPrimary() const
{
    // Asks for the version bound, not the one announced, since that decides which requests may be
    // sent.
    return wl_proxy_get_version(FManager) >= FProtocol->PrimarySince;
}

std::string TDataControlConnection::Name() const
{
    return std::string(FProtocol->Manager->name) + " " + std::to_string(wl_proxy_get_version(FManager));
}
