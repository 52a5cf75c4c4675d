#include "WaylandSelectionReader.h"

#include "DataControlProtocol.h"
#include "DisplayWait.h"
#include "OfferPipe.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "window/WindowTexts.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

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

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

// The offers a device announced during one read, and which of them are
// the selections.
struct TDeviceState {
    struct TOffer {
        wl_proxy* Proxy;
        std::vector<std::string> Types;
    };
    std::vector<TOffer> Offers;
    wl_proxy* Clipboard = nullptr;
    wl_proxy* Primary = nullptr;
    bool Finished = false;
    unsigned Changes[2] = {0, 0}; // selection events: the clipboard's, the primary selection's
    bool KeepsOnlyCurrent = false; // a watch: an offer no longer selected goes at once

    void Prune()
    {
        if (!KeepsOnlyCurrent)
            return;
        std::erase_if(Offers, [this](const TOffer& offer) {
            if (offer.Proxy == Clipboard || offer.Proxy == Primary)
                return false;
            DestroyOffer(offer.Proxy);
            return true;
        });
    }

    const std::vector<std::string>* TypesOf(wl_proxy* offer) const
    {
        auto found = std::find_if(Offers.begin(), Offers.end(), [offer](const TOffer& o) { return o.Proxy == offer; });
        return found == Offers.end() ? nullptr : &found->Types;
    }
};

void OfferType(void* data, wl_proxy* offer, const char* mimeType)
{
    auto& state = *static_cast<TDeviceState*>(data);
    for (auto& known : state.Offers)
        if (known.Proxy == offer)
            known.Types.emplace_back(mimeType);
}

const TDataControlOfferListener kOfferListener = {OfferType};

void DataOffer(void* data, wl_proxy*, wl_proxy* offer)
{
    auto& state = *static_cast<TDeviceState*>(data);
    state.Offers.push_back({offer, {}});
    ListenToOffer(offer, kOfferListener, data);
}

void Selection(void* data, wl_proxy*, wl_proxy* offer)
{
    auto& state = *static_cast<TDeviceState*>(data);
    state.Clipboard = offer;
    ++state.Changes[0];
    state.Prune();
}

void PrimarySelection(void* data, wl_proxy*, wl_proxy* offer)
{
    auto& state = *static_cast<TDeviceState*>(data);
    state.Primary = offer;
    ++state.Changes[1];
    state.Prune();
}

void Finished(void* data, wl_proxy*) { static_cast<TDeviceState*>(data)->Finished = true; }

const TDataControlDeviceListener kDeviceListener = {DataOffer, Selection, Finished, PrimarySelection};

// A device for one read, and every offer it announced, destroyed with it;
// or, for a watch, one that keeps only the current selections' offers.
class TReadDevice {
public:
    TReadDevice(wl_display* display, const TDataControlProtocol& protocol, wl_proxy* manager, wl_proxy* seat,
                bool watch = false)
        : FDisplay(display), FDevice(GetDataDevice(protocol, manager, seat))
    {
        FState.KeepsOnlyCurrent = watch;
        if (FDevice)
            ListenToDevice(FDevice, kDeviceListener, &FState);
    }
    ~TReadDevice()
    {
        for (auto& offer : FState.Offers)
            DestroyOffer(offer.Proxy);
        if (FDevice)
            DestroyDataDevice(FDevice);
        // Sent now, so the compositor lets the offers go before the next read.
        wl_display_flush(FDisplay);
    }
    TReadDevice(const TReadDevice&) = delete;
    TReadDevice& operator=(const TReadDevice&) = delete;

    bool Valid() const { return FDevice && !FState.Finished; }
    const TDeviceState& State() const { return FState; }

private:
    wl_display* FDisplay;
    wl_proxy* FDevice;
    TDeviceState FState;
};

// How soon a watch notices that it is no longer wanted.
constexpr std::chrono::milliseconds kWatchSlice{50};

HRESULT PipeFailure(TPipeEnd end)
{
    switch (end) {
    case TPipeEnd::Stalled: return EntryFailureResult(TEntryFailure::TimedOut);
    case TPipeEnd::TooLarge: return EntryFailureResult(TEntryFailure::TooLarge);
    default: return EntryFailureResult(TEntryFailure::Lost);
    }
}

// Every type in order, one at a time, each with its own deadline: a type
// that stalls (kwin's pass-through TARGETS) costs the others nothing.
bool ReadTypes(TGlobalDataObject& object, wl_display* display, wl_proxy* offer,
               const std::vector<std::string>& types, TTransferControl& control)
{
    TTransferProgress progress;
    progress.Total = types.size();
    for (const std::string& type : types) {
        progress.Target = type;
        if (control.Progress)
            control.Progress(progress);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            object.AddFailed(type, EntryFailureResult(TEntryFailure::Lost));
            ++progress.Done;
            continue;
        }
        // The request holds a duplicate of the writing end: ours must go, so
        // the owner's close is the end of the data.
        ReceiveOffer(offer, type.c_str(), ends[1]);
        close(ends[1]);
        TPipeResult result = ReadOfferPipe(ends[0], display, control, progress);
        if (result.End == TPipeEnd::Cancelled)
            return false;
        if (result.Block)
            object.AddNamed(type, result.Block);
        else
            object.AddFailed(type, PipeFailure(result.End));
        ++progress.Done;
    }
    if (control.Progress)
        control.Progress(progress);
    return true;
}

} // namespace

struct TWaylandSelectionReader::TImpl {
    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_proxy* Seat = nullptr;
    wl_proxy* Manager = nullptr;
    const TDataControlProtocol* ProtocolInUse = nullptr;
    std::mutex Reading;
    std::unique_ptr<TReadDevice> Watch; // once changes are waited for
    unsigned Seen[2] = {0, 0};          // the watch's changes already told

    // Under Reading.
    bool StartWatching(TTransferControl& control);

    ~TImpl()
    {
        Watch.reset();
        if (Manager)
            DestroyDataControlManager(Manager);
        if (Seat)
            wl_proxy_destroy(Seat);
        if (Registry)
            wl_registry_destroy(Registry);
        if (Display)
            wl_display_disconnect(Display);
    }
};

TWaylandSelectionReader::TWaylandSelectionReader(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TWaylandSelectionReader::~TWaylandSelectionReader() = default;

std::unique_ptr<TWaylandSelectionReader> TWaylandSelectionReader::Open(const char* display,
                                                                       std::chrono::milliseconds timeout)
{
    auto impl = std::make_unique<TImpl>();
    impl->Display = wl_display_connect(display);
    if (!impl->Display)
        return nullptr;
    TGlobals globals;
    impl->Registry = wl_display_get_registry(impl->Display);
    wl_registry_add_listener(impl->Registry, &kRegistryListener, &globals);
    if (!RoundTrip(impl->Display, timeout) || globals.Seat.Name == 0)
        return nullptr;
    // ext is the standard the wlroots protocol became: preferred where both are.
    const TDataControlProtocol* protocol = globals.Ext.Name ? &kExtDataControl : &kWlrDataControl;
    const TGlobal& manager = globals.Ext.Name ? globals.Ext : globals.Wlr;
    if (manager.Name == 0)
        return nullptr;
    impl->ProtocolInUse = protocol;
    impl->Seat = static_cast<wl_proxy*>(wl_registry_bind(impl->Registry, globals.Seat.Name, &wl_seat_interface, 1));
    impl->Manager = static_cast<wl_proxy*>(wl_registry_bind(impl->Registry, manager.Name, protocol->Manager,
                                                            std::min(manager.Version, protocol->Version)));
    if (!impl->Seat || !impl->Manager || !RoundTrip(impl->Display, timeout))
        return nullptr;
    return std::unique_ptr<TWaylandSelectionReader>(new TWaylandSelectionReader(std::move(impl)));
}

std::string TWaylandSelectionReader::Protocol() const
{
    return std::string(FImpl->ProtocolInUse->Manager->name) + " " +
           std::to_string(wl_proxy_get_version(FImpl->Manager));
}

TSelectionRead TWaylandSelectionReader::Read(TSelection which, TTransferControl& control)
{
    // The protocol does not say who offers the data.
    TSelectionRead read;
    read.Owner = kOwnerNotTold;
    read.Data = ReadData(which, control);
    return read;
}

bool TWaylandSelectionReader::StartWatching(TTransferControl& control)
{
    std::lock_guard<std::mutex> reading(FImpl->Reading);
    return FImpl->StartWatching(control);
}

bool TWaylandSelectionReader::TImpl::StartWatching(TTransferControl& control)
{
    if (Watch)
        return true;
    Watch = std::make_unique<TReadDevice>(Display, *ProtocolInUse, Manager, Seat, true);
    // The first events tell the selections as they are: not changes.
    if (!RoundTrip(Display, control.StallDeadline) || !Watch->Valid()) {
        Watch.reset();
        return false;
    }
    std::copy(std::begin(Watch->State().Changes), std::end(Watch->State().Changes), Seen);
    return true;
}

std::optional<TSelection> TWaylandSelectionReader::WaitForChange(TTransferControl& control)
{
    std::lock_guard<std::mutex> reading(FImpl->Reading);
    wl_display* display = FImpl->Display;
    if (!FImpl->StartWatching(control))
        return std::nullopt;
    for (;;) {
        for (std::size_t i = 0; i < 2; ++i)
            if (FImpl->Watch->State().Changes[i] != FImpl->Seen[i]) {
                FImpl->Seen[i] = FImpl->Watch->State().Changes[i];
                return i == 0 ? TSelection::Clipboard : TSelection::Primary;
            }
        if (control.Cancelled || !FImpl->Watch->Valid() || WaitOnDisplay(display, -1, kWatchSlice).Failed)
            return std::nullopt;
    }
}

TComRef<IDataObject> TWaylandSelectionReader::ReadData(TSelection which, TTransferControl& control)
{
    std::lock_guard<std::mutex> reading(FImpl->Reading);
    wl_display* display = FImpl->Display;
    if (wl_display_get_error(display) != 0)
        return {};
    if (which == TSelection::Primary && wl_proxy_get_version(FImpl->Manager) < FImpl->ProtocolInUse->PrimarySince)
        return {};
    // A new device is told the current selections at once, so what it
    // reports after one round trip is current, never an earlier copy.
    TReadDevice device(display, *FImpl->ProtocolInUse, FImpl->Manager, FImpl->Seat);
    if (!RoundTrip(display, control.StallDeadline) || !device.Valid())
        return {};
    const TDeviceState& state = device.State();
    wl_proxy* offer = which == TSelection::Primary ? state.Primary : state.Clipboard;
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    const std::vector<std::string>* types = state.TypesOf(offer);
    if (!types)
        return result;
    // A copy: the offer's list lives in the state, which events may change.
    std::vector<std::string> offered = *types;
    if (!ReadTypes(*object, display, offer, offered, control))
        return {};
    return result;
}
