// The encodings clipboard text arrives in, turned into UTF-8 for display
// with every fault marked at its byte offset.
#pragma once

#include "decode/DecodedEntry.h"

#include <cstdint>
#include <string>

// CompoundText: X11's ISO 2022 text (COMPOUND_TEXT), Latin-1 until an escape
// sequence designates another set.
enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252, Oem437, Latin1, CompoundText };

const char* EncodingName(TTextEncoding encoding);
std::size_t CodeUnitSize(TTextEncoding encoding);

// Shown in place of an embedded NUL, so the text keeps its length.
inline constexpr char32_t kNulSymbol = 0x2400;

// Appends the bytes as UTF-8 to `out`; `base` is the offset of bytes[0] in
// the entry. Invalid sequences become U+FFFD and embedded NULs kNulSymbol,
// each with a warning. Returns the number of characters appended.
std::uint64_t AppendDecodedText(TByteSpan bytes, TTextEncoding encoding, std::uint64_t base,
                                TDecodedEntry& entry, std::string& out);

// The longest prefix no longer than `limit` that does not cut a character
// in two (a UTF-8 sequence, a surrogate pair, a code unit).
std::size_t WholeCharacterPrefix(TByteSpan bytes, TTextEncoding encoding, std::size_t limit);
