#include "X11DataObject.h"

#include "inspect/GlobalDataObject.h"

#include <xcb/xproto.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// Converting these asks the owner to change its data, not to describe it.
bool HasSideEffects(const std::string& target)
{
    static const std::array<std::string, 3> kActions = {"DELETE", "INSERT_SELECTION", "INSERT_PROPERTY"};
    return std::find(kActions.begin(), kActions.end(), target) != kActions.end();
}

// Atom lists mean names and integers numbers: xclip prints them so, each on
// a line, and the rows show what xclip shows.
std::string NamesAsLines(TXcbSelectionReader& reader, const std::vector<TXAtom>& atoms)
{
    std::string text;
    for (const auto& name : reader.AtomNames(atoms))
        text += name + "\n";
    return text;
}

std::string NumbersAsLines(const std::vector<std::uint32_t>& items)
{
    std::string text;
    for (std::uint32_t item : items)
        text += std::to_string(static_cast<std::int32_t>(item)) + "\n";
    return text;
}

void AddReply(TGlobalDataObject& object, TXcbSelectionReader& reader, const std::string& name,
              const TSelectionReply& reply)
{
    std::string text;
    if (reply.type == XCB_ATOM_ATOM)
        text = NamesAsLines(reader, Items32(reply));
    else if (reply.type == XCB_ATOM_INTEGER)
        text = NumbersAsLines(Items32(reply));
    else {
        object.AddNamed(name, reply.block);
        return;
    }
    GlobalFree(reply.block);
    object.AddBytes(name, text.data(), text.size());
}

// Every target in order; a refused or unanswered one is listed without
// global memory, so the rows still show all that was offered.
// answeredTargets: the list is a TARGETS answer, so the TARGETS entry needs
// no second request.
void AddTargets(TGlobalDataObject& object, TXcbSelectionReader& reader, TXAtom selection, TXTime time,
                const std::vector<TXAtom>& targets, TXAtom answeredTargets)
{
    std::vector<std::string> names = reader.AtomNames(targets);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i] == answeredTargets) {
            std::string text = NamesAsLines(reader, targets);
            object.AddBytes(names[i], text.data(), text.size());
            continue;
        }
        std::optional<TSelectionReply> reply;
        if (!HasSideEffects(names[i]))
            reply = reader.Convert(selection, targets[i], time);
        if (reply)
            AddReply(object, reader, names[i], *reply);
        else
            object.AddNamed(names[i], nullptr);
    }
}

} // namespace

TComRef<IDataObject> ReadX11Clipboard(TXcbSelectionReader& reader)
{
    TXAtom clipboard = reader.Atom("CLIPBOARD");
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    if (!reader.HasOwner(clipboard))
        return result;
    TXAtom targetsAtom = reader.Atom("TARGETS");
    std::optional<TSelectionReply> targets = reader.Convert(clipboard, targetsAtom, XCB_CURRENT_TIME);
    if (!targets)
        return {};
    std::vector<TXAtom> atoms = Items32(*targets);
    GlobalFree(targets->block);
    AddTargets(*object, reader, clipboard, XCB_CURRENT_TIME, atoms, targetsAtom);
    return result;
}

TComRef<IDataObject> ReadX11Drop(TXcbSelectionReader& reader, const std::vector<TXAtom>& types, TXTime dropTime)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    AddTargets(*object, reader, reader.Atom("XdndSelection"), dropTime, types, XCB_ATOM_NONE);
    return result;
}
