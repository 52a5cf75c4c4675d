// The forms a hex view's selected bytes are copied in, as plain functions of
// the bytes, so both windows copy the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class TBcHexCopyForm { Hex, Text, Base64, CArray };

// Every form's text stays below this many bytes: a selection whose text
// would not is refused before anything is allocated.
inline constexpr std::size_t kMaxHexCopyText = 64u << 20;

// UTF-8 text of `bytes` in `form`:
// - Hex: upper-case pairs separated by spaces ("48 69").
// - Text: the bytes as UTF-8 when they are valid UTF-8, else each byte as
//   Windows-1252 (the character column's reading); a NUL becomes U+2400, so
//   no clipboard cuts the text short.
// - Base64: the standard alphabet with padding, one line.
// - CArray: a C array definition, twelve bytes a line.
// Throws std::length_error when the text would pass kMaxHexCopyText.
std::string HexCopyText(std::span<const std::uint8_t> bytes, TBcHexCopyForm form);

// Upper bound of HexCopyText's length, from the byte count alone.
std::uint64_t HexCopyTextBound(std::uint64_t byteCount, TBcHexCopyForm form);

// The menu caption of each form ("Copy as Hex", ...).
const char* HexCopyCaption(TBcHexCopyForm form);

inline constexpr TBcHexCopyForm kHexCopyForms[] = {TBcHexCopyForm::Hex, TBcHexCopyForm::Text,
                                                   TBcHexCopyForm::Base64, TBcHexCopyForm::CArray};

// What a copy did, for the user ("Copied 4 bytes as hex.").
std::string HexCopiedText(std::size_t byteCount, TBcHexCopyForm form);
