/*
 * Sends data-control requests and attaches listeners through libwayland's untyped proxy calls, so
 * callers need not know which protocol was bound. The ext request numbers are used throughout,
 * which fits wlr proxies because the assertions below hold them equal. The protocol tables supply
 * what differs: the interfaces of newly made objects and the version limits. A device comes from
 * the manager; its user then reads the offers it announces, or creates a source, names its types
 * and sets it as a selection.
 */
#include "DataControlProtocol.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

// What lets one set of calls serve both protocols.
static_assert(EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE == ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_DESTROY == ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_DESTROY == ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_OFFER_V1_RECEIVE == ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE);
static_assert(EXT_DATA_CONTROL_OFFER_V1_DESTROY == ZWLR_DATA_CONTROL_OFFER_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE == ZWLR_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION == ZWLR_DATA_CONTROL_DEVICE_V1_SET_SELECTION);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION == ZWLR_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_OFFER == ZWLR_DATA_CONTROL_SOURCE_V1_OFFER);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_DESTROY == ZWLR_DATA_CONTROL_SOURCE_V1_DESTROY);
// Listeners are handed over as plain arrays of function pointers, so equal size means the same
// number of callbacks. Their order is not checked here and must be kept by hand.
static_assert(sizeof(ext_data_control_device_v1_listener) == sizeof(TDataControlDeviceListener));
static_assert(sizeof(zwlr_data_control_device_v1_listener) == sizeof(TDataControlDeviceListener));
static_assert(sizeof(ext_data_control_offer_v1_listener) == sizeof(TDataControlOfferListener));
static_assert(sizeof(ext_data_control_source_v1_listener) == sizeof(TDataControlSourceListener));
static_assert(sizeof(zwlr_data_control_source_v1_listener) == sizeof(TDataControlSourceListener));

// No offer interface is listed, as offers are made by the compositor's events and not by a request
// of ours.
const TDataControlProtocol kExtDataControl{&ext_data_control_manager_v1_interface,
                                           &ext_data_control_device_v1_interface, &ext_data_control_source_v1_interface, 1,
                                           EXT_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION_SINCE_VERSION};
const TDataControlProtocol kWlrDataControl{&zwlr_data_control_manager_v1_interface,
                                           &zwlr_data_control_device_v1_interface, &zwlr_data_control_source_v1_interface, 2,
                                           ZWLR_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION_SINCE_VERSION};

// The null holds the place of the new object's id, which libwayland fills in.
wl_proxy* GetDataDevice(const TDataControlProtocol& protocol, wl_proxy* manager, wl_proxy* seat)
{
    return wl_proxy_marshal_flags(manager, EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE, protocol.Device,
                                  wl_proxy_get_version(manager), 0, nullptr, seat);
}

// The flag destroys the proxy in the same call that sends the request, so the pointer must not be
// used afterwards.
void DestroyDataDevice(wl_proxy* device)
{
    wl_proxy_marshal_flags(device, EXT_DATA_CONTROL_DEVICE_V1_DESTROY, nullptr, wl_proxy_get_version(device),
                           WL_MARSHAL_FLAG_DESTROY);
}

void DestroyDataControlManager(wl_proxy* manager)
{
    wl_proxy_marshal_flags(manager, EXT_DATA_CONTROL_MANAGER_V1_DESTROY, nullptr, wl_proxy_get_version(manager),
                           WL_MARSHAL_FLAG_DESTROY);
}

// libwayland duplicates fd for sending, so the caller still owns its copy; while a pipe's write
// end stays open, its reader sees no end. The request may wait in the buffer until the display is
// flushed.
void ReceiveOffer(wl_proxy* offer, const char* mimeType, int fd)
{
    wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_RECEIVE, nullptr, wl_proxy_get_version(offer), 0,
                           mimeType, fd);
}

void DestroyOffer(wl_proxy* offer)
{
    wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_DESTROY, nullptr, wl_proxy_get_version(offer),
                           WL_MARSHAL_FLAG_DESTROY);
}

wl_proxy* CreateDataSource(const TDataControlProtocol& protocol, wl_proxy* manager)
{
    return wl_proxy_marshal_flags(manager, EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE, protocol.Source,
                                  wl_proxy_get_version(manager), 0, nullptr);
}

// Called once for each type, before the source is set as a selection; the protocol refuses types
// added later.
void OfferType(wl_proxy* source, const char* mimeType)
{
    wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_OFFER, nullptr, wl_proxy_get_version(source), 0,
                           mimeType);
}

void DestroyDataSource(wl_proxy* source)
{
    wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_DESTROY, nullptr, wl_proxy_get_version(source),
                           WL_MARSHAL_FLAG_DESTROY);
}

// A null source clears the selection. A source can be set only once, so a new selection needs a
// new source.
void SetSelection(wl_proxy* device, wl_proxy* source)
{
    wl_proxy_marshal_flags(device, EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION, nullptr, wl_proxy_get_version(device), 0,
                           source);
}

void SetPrimarySelection(wl_proxy* device, wl_proxy* source)
{
    wl_proxy_marshal_flags(device, EXT_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION, nullptr,
                           wl_proxy_get_version(device), 0, source);
}

// libwayland keeps both pointers and copies nothing, so listener and data must stay valid as long
// as the proxy can get events.
void ListenToDevice(wl_proxy* device, const TDataControlDeviceListener& listener, void* data)
{
    using TImplementation = void (**)(void);
    wl_proxy_add_listener(device, reinterpret_cast<TImplementation>(const_cast<TDataControlDeviceListener*>(&listener)),
                          data);
}

// To be attached while the device's DataOffer event is handled: the type events follow at once and
// are lost if no listener is there when they are dispatched.
void ListenToOffer(wl_proxy* offer, const TDataControlOfferListener& listener, void* data)
{
    using TImplementation = void (**)(void);
    wl_proxy_add_listener(offer, reinterpret_cast<TImplementation>(const_cast<TDataControlOfferListener*>(&listener)),
                          data);
}

// Attached before the source becomes a selection, so that no request for its bytes arrives
// unheard.
void ListenToSource(wl_proxy* source, const TDataControlSourceListener& listener, void* data)
{
    using TImplementation = void (**)(void);
    wl_proxy_add_listener(source, reinterpret_cast<TImplementation>(const_cast<TDataControlSourceListener*>(&listener)),
                          data);
}
