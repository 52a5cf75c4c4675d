#include "WaylandSelectionReader.h"

#include "DataControlConnection.h"
#include "DataControlProtocol.h"
#include "DisplayWait.h"
#include "OfferPipe.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "transfer/EntryStates.h"
#include "window/WindowTexts.h"

#include <wayland-client.h>

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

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
        if (known.Proxy == offer && known.Types.size() < kMaxReadEntries)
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
    explicit TReadDevice(const TDataControlConnection& connection, bool watch = false)
        : FDisplay(connection.Display()),
          FDevice(GetDataDevice(connection.Protocol(), connection.Manager(), connection.Seat()))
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

// Every type listed at once (control.Listed), then read in order, one at a
// time, each with its own deadline and settled as it ends (control.Arrived):
// a type that stalls (kwin's pass-through TARGETS) costs the others nothing.
bool ReadTypes(TGlobalDataObject& object, wl_display* display, wl_proxy* offer,
               const std::vector<std::string>& types, TTransferControl& control)
{
    std::vector<std::size_t> entries;
    entries.reserve(types.size());
    for (const std::string& type : types)
        entries.push_back(object.AddWaiting(type));
    if (control.Listed)
        control.Listed(&object);
    TEntryStates states(types.size(), control.StallDeadline);
    TTransferProgress progress;
    progress.Total = types.size();
    for (std::size_t i = 0; i < types.size(); ++i) {
        progress.Target = types[i];
        progress.Done = states.SettledCount();
        if (control.Progress)
            control.Progress(progress);
        states.Asked(i);
        TPipeResult result{TPipeEnd::Failed, nullptr};
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            // The request holds a duplicate of the writing end: ours must go,
            // so the owner's close is the end of the data.
            ReceiveOffer(offer, types[i].c_str(), ends[1]);
            close(ends[1]);
            result = ReadOfferPipe(ends[0], display, control, progress);
        }
        if (result.End == TPipeEnd::Cancelled)
            return false;
        TSettledEntry settled{result.Block, result.Block ? S_OK : PipeFailure(result.End)};
        settled.Took = states.Settle(i, result.Block ? TEntryState::Arrived : TEntryState::Failed);
        object.Settle(entries[i], std::move(settled));
        if (control.Arrived)
            control.Arrived(entries[i]);
    }
    progress.Done = states.SettledCount();
    if (control.Progress)
        control.Progress(progress);
    return true;
}

} // namespace

struct TWaylandSelectionReader::TImpl {
    std::unique_ptr<TDataControlConnection> Connection;
    std::mutex Reading;
    std::unique_ptr<TReadDevice> Watch; // once changes are waited for; goes before the connection
    unsigned Seen[2] = {0, 0};          // the watch's changes already told

    // Under Reading.
    bool StartWatching(TTransferControl& control);

    ~TImpl() { Watch.reset(); }
};

TWaylandSelectionReader::TWaylandSelectionReader(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TWaylandSelectionReader::~TWaylandSelectionReader() = default;

std::unique_ptr<TWaylandSelectionReader> TWaylandSelectionReader::Open(const char* display,
                                                                       std::chrono::milliseconds timeout)
{
    auto impl = std::make_unique<TImpl>();
    impl->Connection = TDataControlConnection::Open(display, timeout);
    if (!impl->Connection)
        return nullptr;
    return std::unique_ptr<TWaylandSelectionReader>(new TWaylandSelectionReader(std::move(impl)));
}

std::string TWaylandSelectionReader::Protocol() const { return FImpl->Connection->Name(); }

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
    Watch = std::make_unique<TReadDevice>(*Connection, true);
    // The first events tell the selections as they are: not changes.
    if (!RoundTrip(Connection->Display(), control.StallDeadline) || !Watch->Valid()) {
        Watch.reset();
        return false;
    }
    std::copy(std::begin(Watch->State().Changes), std::end(Watch->State().Changes), Seen);
    return true;
}

std::optional<TSelection> TWaylandSelectionReader::WaitForChange(TTransferControl& control)
{
    std::lock_guard<std::mutex> reading(FImpl->Reading);
    wl_display* display = FImpl->Connection->Display();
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
    const TDataControlConnection& connection = *FImpl->Connection;
    wl_display* display = connection.Display();
    if (wl_display_get_error(display) != 0)
        return {};
    if (which == TSelection::Primary && !connection.HasPrimary())
        return {};
    // A new device is told the current selections at once, so what it
    // reports after one round trip is current, never an earlier copy.
    TReadDevice device(connection);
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
