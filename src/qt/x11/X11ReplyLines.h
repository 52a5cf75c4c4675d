// The text an atom list or an integer list is listed as: one name or decimal
// number a line, as xclip prints them. A reply of a few bytes may name atoms
// of 64 KiB each, so the text is measured before it is made and refused when
// it would grow past its budget; the entry then keeps the owner's bytes.
#pragma once

#include "qt/x11/XcbSelectionReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lines may take at most this many times the bytes of the reply.
inline constexpr std::uint64_t kLinesPerReplyByte = 64;
// Atoms listed as names at most: each costs a name lookup and a line's
// bookkeeping, however short its name.
inline constexpr std::size_t kMaxAtomLines = 65536;

// What the lines of a reply of replyBytes may take: never past the entry cap.
std::uint64_t LinesBudget(std::uint64_t replyBytes, std::uint64_t entryCap);

// A row's name for an atom that names nothing.
std::string UnnamedAtom(TXAtom atom);

// Each name on a line; none past budget.
std::optional<std::string> NameLines(const std::vector<std::string>& names, std::uint64_t budget);

// A reply typed ATOM or INTEGER in 32-bit units, which is listed as lines.
bool IsLinesReply(const TSelectionReply& reply);

// Its lines; none when they would pass LinesBudget (no name is held past it
// either) or the atoms are more than kMaxAtomLines.
std::optional<std::string> ReplyLines(TXcbSelectionReader& reader, const TSelectionReply& reply,
                                      std::uint64_t entryCap);
