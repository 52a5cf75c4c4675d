/*
 * Looks in a map first and asks the server only on a miss, storing whatever comes back, the "atom
 * N" fallback and empty program names included.
 */
#include "qt/x11/X11RequestNames.h"

#include "qt/x11/X11OwnerProcess.h"
#include "qt/x11/XcbReply.h"

namespace {

// Each map stays small whatever a requestor does: past this, it starts anew.
constexpr std::size_t kMaxRemembered = 4096;

// The reference points into the map, and a later call may clear it, so both callers copy the
// string out as they return.
template <typename TKey, typename TMake>
const std::string& Remembered(std::map<TKey, std::string>& known, TKey key, TMake make)
{
    auto found = known.find(key);
    if (found != known.end())
        return found->second;
    if (known.size() >= kMaxRemembered)
        known.clear();
    return known.emplace(key, make()).first->second;
}

} // namespace

std::string TX11RequestNames::Target(xcb_atom_t atom)
{
    // Answered before the map is consulted, so no request is spent and no entry stored.
    if (atom == XCB_ATOM_NONE)
        return "None";
    return Remembered(FTargets, atom, [&] {
        auto reply = Adopt(xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, atom), nullptr));
        if (!reply)
            return "atom " + std::to_string(atom);
        return std::string(xcb_get_atom_name_name(reply.get()),
                           static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    });
}

std::string TX11RequestNames::Requestor(xcb_window_t window)
{
    return Remembered(FRequestors, window, [&] { return X11WindowProcess(FConnection, window); });
}
