#include "qt/x11/X11DataObject.h"

#include "qt/x11/X11ReplyLines.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"

#include <xcb/xproto.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace {

// Converting these asks the owner to act, not to describe its data: change
// it, or (XdndDirectSave0, a drag-save source) save the file now.
bool HasSideEffects(const std::string& target)
{
    static const std::array<std::string, 4> kActions = {"DELETE", "INSERT_SELECTION", "INSERT_PROPERTY",
                                                        "XdndDirectSave0"};
    return std::find(kActions.begin(), kActions.end(), target) != kActions.end();
}

// A target whose atom names nothing is still a row of its own.
std::vector<std::string> DisplayNames(TXcbSelectionReader& reader, const std::vector<TXAtom>& atoms)
{
    std::vector<std::optional<std::string>> found = reader.AtomNames(atoms);
    std::vector<std::string> names;
    names.reserve(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i)
        names.push_back(found[i] ? *found[i] : UnnamedAtom(atoms[i]));
    return names;
}

// The name of each type replies come as, each asked for once: most are
// their target's own, whose name is known, or share a few others.
class TTypeNames {
public:
    TTypeNames(TXcbSelectionReader& reader, const std::vector<TXAtom>& targets, const std::vector<std::string>& names)
        : FReader(reader)
    {
        for (std::size_t i = 0; i < targets.size(); ++i)
            FNames.emplace(targets[i], names[i]);
    }

    const std::string& Of(TXAtom type)
    {
        auto found = FNames.find(type);
        if (found == FNames.end())
            found = FNames.emplace(type, DisplayNames(FReader, {type}).front()).first;
        return found->second;
    }

private:
    TXcbSelectionReader& FReader;
    std::unordered_map<TXAtom, std::string> FNames;
};

// Atom lists mean names and integers numbers: xclip prints them so, each on
// a line, and the rows show what xclip shows, remembered as the 32-bit list
// they came as. Lines too large to make keep the owner's bytes, with a note.
TSettledEntry LinesEntry(const std::string& name, std::optional<std::string> text, bool atoms, HGLOBAL sent)
{
    if (!text)
        return {sent, EntryNoteResult(TEntryNote::KeptAsSent)};
    GlobalFree(sent);
    return {GlobalFromBytes(text->data(), text->size()), S_OK, TWireType{name, atoms ? "ATOM" : "INTEGER", 32}};
}

// A reply as its row holds it.
TSettledEntry ReplyEntry(TXcbSelectionReader& reader, TTypeNames& types, const std::string& name,
                         TSelectionReply& reply, std::uint64_t entryCap)
{
    if (IsLinesReply(reply)) {
        std::optional<std::string> lines = ReplyLines(reader, reply, entryCap);
        return LinesEntry(name, std::move(lines), reply.type == XCB_ATOM_ATOM, reply.TakeBlock());
    }
    if (reply.block)
        return {reply.TakeBlock(), S_OK, TWireType{name, types.Of(reply.type), reply.format}};
    return {nullptr, reply.failure};
}

// The TARGETS answer the list came from, when it did: its row needs no
// second request.
struct TTargetsAnswer {
    TXAtom Atom = XCB_ATOM_NONE;
    std::optional<std::chrono::milliseconds> Took;
};

// Every target in order, listed at once (control.Listed) and each settled
// as it ends (control.Arrived); one that failed is listed with why, so the
// rows still show all that was offered. False when the read was cancelled.
bool AddTargets(TGlobalDataObject& object, TXcbSelectionReader& reader, TXAtom selection, TXWindow owner,
                TXTime time, const std::vector<TXAtom>& targets, const TTargetsAnswer& answered,
                TTransferControl& control)
{
    std::vector<std::string> names = DisplayNames(reader, targets);
    std::vector<TXAtom> asked;
    std::vector<std::string> askedNames;
    std::vector<std::size_t> entries; // each asked target's place in the object
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i] == answered.Atom) {
            std::uint64_t listBytes = targets.size() * sizeof(TXAtom);
            TSettledEntry lines = LinesEntry(names[i], NameLines(names, LinesBudget(listBytes, control.EntryCap)),
                                             true, GlobalFromBytes(targets.data(), listBytes));
            lines.Took = answered.Took;
            object.Settle(object.AddWaiting(names[i]), std::move(lines));
        } else if (HasSideEffects(names[i])) {
            object.AddNamed(names[i], nullptr);
        } else {
            entries.push_back(object.AddWaiting(names[i]));
            asked.push_back(targets[i]);
            askedNames.push_back(names[i]);
        }
    }
    if (control.Listed)
        control.Listed(&object);
    TTypeNames types(reader, targets, names);
    reader.ConvertAll(selection, owner, asked, askedNames, time, control,
                      [&](std::size_t target, TSelectionReply reply, std::optional<std::chrono::milliseconds> took) {
                          TSettledEntry settled = ReplyEntry(reader, types, askedNames[target], reply, control.EntryCap);
                          settled.Took = took;
                          object.Settle(entries[target], std::move(settled));
                          if (control.Arrived)
                              control.Arrived(entries[target]);
                      });
    return !control.Cancelled;
}

} // namespace

TComRef<IDataObject> ReadX11Selection(TXcbSelectionReader& reader, TXAtom selection, TTransferControl& control,
                                      TX11Targets listed)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    TXWindow owner = reader.Owner(selection);
    if (owner == XCB_WINDOW_NONE)
        return result;
    TXAtom targetsAtom = reader.Atom("TARGETS");
    TSelectionReply answer;
    TTargetsAnswer answered{targetsAtom, std::nullopt};
    reader.ConvertAll(selection, owner, {targetsAtom}, {"TARGETS"}, XCB_CURRENT_TIME, control,
                      [&](std::size_t, TSelectionReply reply, std::optional<std::chrono::milliseconds> took) {
                          answer = std::move(reply);
                          answered.Took = took;
                      });
    if (control.Cancelled || !answer.block)
        return {};
    std::vector<TXAtom> atoms = Items32(answer, kMaxReadEntries);
    if (listed == TX11Targets::DataOnly) {
        const TXAtom protocol[] = {targetsAtom, reader.Atom("TIMESTAMP"), reader.Atom("MULTIPLE")};
        std::erase_if(atoms, [&](TXAtom atom) { return std::ranges::find(protocol, atom) != std::end(protocol); });
    }
    if (!AddTargets(*object, reader, selection, owner, XCB_CURRENT_TIME, atoms, answered, control))
        return {};
    return result;
}

TComRef<IDataObject> ReadX11Drop(TXcbSelectionReader& reader, const std::vector<TXAtom>& types, TXTime dropTime,
                                 TTransferControl& control)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    std::vector<TXAtom> atoms(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(std::min(types.size(), kMaxReadEntries)));
    TXAtom xdndSelection = reader.Atom("XdndSelection");
    if (!AddTargets(*object, reader, xdndSelection, reader.Owner(xdndSelection), dropTime, atoms, {}, control))
        return {};
    return result;
}
