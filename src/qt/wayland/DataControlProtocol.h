// The two data-control protocols (ext-data-control-v1 and its wlroots
// forerunner zwlr_data_control_unstable_v1) have the same requests and
// events in the same order with the same arguments, so one set of calls
// serves both: only the interfaces the objects are made with differ.
#pragma once

#include <cstdint>

struct wl_interface;
struct wl_proxy;

struct TDataControlProtocol {
    const wl_interface* Manager;
    const wl_interface* Device;
    const wl_interface* Source;
    std::uint32_t Version;        // the highest version we speak
    std::uint32_t PrimarySince;   // the first version with the primary selection
};

extern const TDataControlProtocol kExtDataControl;
extern const TDataControlProtocol kWlrDataControl;

// Laid out as both protocols' generated listeners are.
struct TDataControlDeviceListener {
    void (*DataOffer)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*Selection)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*Finished)(void* data, wl_proxy* device);
    void (*PrimarySelection)(void* data, wl_proxy* device, wl_proxy* offer);
};

struct TDataControlOfferListener {
    void (*Offer)(void* data, wl_proxy* offer, const char* mimeType);
};

struct TDataControlSourceListener {
    // fd is ours to write the type's bytes to and close.
    void (*Send)(void* data, wl_proxy* source, const char* mimeType, std::int32_t fd);
    void (*Cancelled)(void* data, wl_proxy* source);
};

// The seat's device, of the manager's version.
wl_proxy* GetDataDevice(const TDataControlProtocol& protocol, wl_proxy* manager, wl_proxy* seat);
void DestroyDataDevice(wl_proxy* device);
void DestroyDataControlManager(wl_proxy* manager);
// Asks the offer's owner to write the type's bytes to fd.
void ReceiveOffer(wl_proxy* offer, const char* mimeType, int fd);
void DestroyOffer(wl_proxy* offer);

// A source of our own: the types it offers, then made a selection.
wl_proxy* CreateDataSource(const TDataControlProtocol& protocol, wl_proxy* manager);
void OfferType(wl_proxy* source, const char* mimeType);
void DestroyDataSource(wl_proxy* source);
void SetSelection(wl_proxy* device, wl_proxy* source);
// Only from the protocol's PrimarySince on.
void SetPrimarySelection(wl_proxy* device, wl_proxy* source);

void ListenToDevice(wl_proxy* device, const TDataControlDeviceListener& listener, void* data);
void ListenToOffer(wl_proxy* offer, const TDataControlOfferListener& listener, void* data);
void ListenToSource(wl_proxy* source, const TDataControlSourceListener& listener, void* data);
