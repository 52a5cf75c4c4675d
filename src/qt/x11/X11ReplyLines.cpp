/*
 * Turns a reply of 32-bit atoms or integers into text, one item a line. ReplyLines derives a
 * budget from the block's size and picks the atom or the number path; both add up the exact length
 * before building the string and return nothing when it exceeds the budget. IsLinesReply has to
 * hold first, since ReplyLines treats whatever is not an atom list as integers.
 */
#include "qt/x11/X11ReplyLines.h"

#include <xcb/xproto.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

std::optional<std::string> AtomLines(TXcbSelectionReader& reader, const TSelectionReply& reply,
                                     std::uint64_t budget)
{
    // Counted from the block's size, so a list that is too long is turned down before its items
    // are copied or a name is asked for.
    if (GlobalSize(reply.block) / sizeof(TXAtom) > kMaxAtomLines)
        return std::nullopt;
    std::vector<TXAtom> atoms = Items32(reply);
    auto found = reader.AtomNames(atoms, budget);
    if (!found)
        return std::nullopt;
    std::vector<std::string> names;
    names.reserve(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i)
        names.push_back((*found)[i] ? std::move(*(*found)[i]) : UnnamedAtom(atoms[i]));
    return NameLines(names, budget);
}

// Measured first, straight from the block: a list of many small numbers
// makes no copy of its items nor a string of its own for each.
std::optional<std::string> NumberLines(const TSelectionReply& reply, std::uint64_t budget)
{
    std::size_t count = GlobalSize(reply.block) / sizeof(std::uint32_t);
    const auto* bytes = static_cast<const char*>(GlobalLock(reply.block));
    char digits[16];
    // Writes one item into the shared digits buffer, over the previous one, and returns its
    // length; the longest, -2147483648, takes 11 of the 16 characters.
    auto format = [&](std::size_t at) {
        std::int32_t item = 0;
        std::memcpy(&item, bytes + at * sizeof item, sizeof item);
        return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, item).ptr - digits);
    };
    std::uint64_t size = 0;
    for (std::size_t at = 0; at < count; ++at)
        size += format(at) + 1;
    std::optional<std::string> text;
    if (size <= budget) {
        text.emplace();
        text->reserve(size);
        for (std::size_t at = 0; at < count; ++at) {
            // Arguments are evaluated before the call, so format has filled digits by the time
            // append reads them.
            text->append(digits, format(at));
            *text += '\n';
        }
    }
    GlobalUnlock(reply.block);
    return text;
}

} // namespace

std::uint64_t LinesBudget(std::uint64_t replyBytes, std::uint64_t entryCap)
{
    // A 4-byte reply may become at most 256 bytes of text, or entryCap if that is lower.
    return std::min(entryCap, replyBytes * kLinesPerReplyByte);
}

std::string UnnamedAtom(TXAtom atom) { return "ATOM(" + std::to_string(atom) + ")"; }

std::optional<std::string> NameLines(const std::vector<std::string>& names, std::uint64_t budget)
{
    std::uint64_t size = 0;
    for (const auto& name : names)
        size += name.size() + 1;
    if (size > budget)
        return std::nullopt;
    std::string text;
    text.reserve(size);
    for (const auto& name : names) {
        text += name;
        text += '\n';
    }
    return text;
}

bool IsLinesReply(const TSelectionReply& reply)
{
    return reply.block && reply.format == 32 && (reply.type == XCB_ATOM_ATOM || reply.type == XCB_ATOM_INTEGER);
}

std::optional<std::string> ReplyLines(TXcbSelectionReader& reader, const TSelectionReply& reply,
                                      std::uint64_t entryCap)
{
    std::uint64_t budget = LinesBudget(GlobalSize(reply.block), entryCap);
    return reply.type == XCB_ATOM_ATOM ? AtomLines(reader, reply, budget) : NumberLines(reply, budget);
}
