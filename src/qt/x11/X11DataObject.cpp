#include "qt/x11/X11DataObject.h"

#include "qt/x11/X11ReplyLines.h"
#include "inspect/EntryFailure.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"

#include <xcb/xproto.h>

#include <algorithm>
#include <array>
#include <string>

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

// Atom lists mean names and integers numbers: xclip prints them so, each on
// a line, and the rows show what xclip shows, remembered as the 32-bit list
// they came as. Lines too large to make keep the owner's bytes, with a note.
void AddLines(TGlobalDataObject& object, const std::string& name, std::optional<std::string> text, bool atoms,
              HGLOBAL sent)
{
    if (!text) {
        object.AddNoted(name, sent, EntryNoteResult(TEntryNote::KeptAsSent));
        return;
    }
    GlobalFree(sent);
    object.AddNamed(name, GlobalFromBytes(text->data(), text->size()), TWireType{name, atoms ? "ATOM" : "INTEGER", 32});
}

// typeName: the name of the type the owner gave the reply.
void AddReply(TGlobalDataObject& object, TXcbSelectionReader& reader, const std::string& name,
              const std::string& typeName, TSelectionReply& reply, std::uint64_t entryCap)
{
    if (IsLinesReply(reply)) {
        std::optional<std::string> lines = ReplyLines(reader, reply, entryCap);
        AddLines(object, name, std::move(lines), reply.type == XCB_ATOM_ATOM, reply.TakeBlock());
    } else if (reply.block) {
        object.AddNamed(name, reply.TakeBlock(), TWireType{name, typeName, reply.format});
    } else {
        object.AddFailed(name, reply.failure);
    }
}

// Every target in order; one that failed is listed with why, so the rows
// still show all that was offered.
// answeredTargets: the list is a TARGETS answer, so the TARGETS entry needs
// no second request. False when the read was cancelled.
bool AddTargets(TGlobalDataObject& object, TXcbSelectionReader& reader, TXAtom selection, TXWindow owner,
                TXTime time, const std::vector<TXAtom>& targets, TXAtom answeredTargets, TTransferControl& control)
{
    std::vector<std::string> names = DisplayNames(reader, targets);
    std::vector<TXAtom> asked;
    std::vector<std::string> askedNames;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i] != answeredTargets && !HasSideEffects(names[i])) {
            asked.push_back(targets[i]);
            askedNames.push_back(names[i]);
        }
    std::vector<TSelectionReply> replies = reader.ConvertAll(selection, owner, asked, askedNames, time, control);
    if (control.Cancelled)
        return false;
    std::vector<TXAtom> replyTypes;
    for (const auto& answered : replies)
        replyTypes.push_back(answered.type);
    std::vector<std::string> typeNames = DisplayNames(reader, replyTypes);
    auto reply = replies.begin();
    auto typeName = typeNames.begin();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i] == answeredTargets) {
            std::uint64_t listBytes = targets.size() * sizeof(TXAtom);
            AddLines(object, names[i], NameLines(names, LinesBudget(listBytes, control.EntryCap)), true,
                     GlobalFromBytes(targets.data(), listBytes));
        } else if (HasSideEffects(names[i])) {
            object.AddNamed(names[i], nullptr);
        } else {
            AddReply(object, reader, names[i], *typeName++, *reply++, control.EntryCap);
        }
    }
    return true;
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
    std::vector<TSelectionReply> answer =
        reader.ConvertAll(selection, owner, {targetsAtom}, {"TARGETS"}, XCB_CURRENT_TIME, control);
    if (control.Cancelled || !answer.front().block)
        return {};
    std::vector<TXAtom> atoms = Items32(answer.front(), kMaxReadEntries);
    if (listed == TX11Targets::DataOnly) {
        const TXAtom protocol[] = {targetsAtom, reader.Atom("TIMESTAMP"), reader.Atom("MULTIPLE")};
        std::erase_if(atoms, [&](TXAtom atom) { return std::ranges::find(protocol, atom) != std::end(protocol); });
    }
    if (!AddTargets(*object, reader, selection, owner, XCB_CURRENT_TIME, atoms, targetsAtom, control))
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
    if (!AddTargets(*object, reader, xdndSelection, reader.Owner(xdndSelection), dropTime, atoms, XCB_ATOM_NONE,
                    control))
        return {};
    return result;
}
