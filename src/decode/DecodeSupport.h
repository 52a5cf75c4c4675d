// Helpers every decoder shares: bounds-checked little- and big-endian reads,
// the warning list with its cap, and the texts numbers are shown in.
#pragma once

#include "decode/DecodedEntry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A read that does not fit returns false and leaves the value alone.
bool ReadLe16(TByteSpan bytes, std::uint64_t offset, std::uint16_t& value);
bool ReadLe32(TByteSpan bytes, std::uint64_t offset, std::uint32_t& value);
bool ReadBe16(TByteSpan bytes, std::uint64_t offset, std::uint16_t& value);
bool ReadBe32(TByteSpan bytes, std::uint64_t offset, std::uint32_t& value);

// Whether the bytes begin with `prefix`'s bytes.
bool StartsWith(TByteSpan bytes, std::string_view prefix);

void AddField(TDecodedEntry& entry, std::string name, std::string value);
// A field whose value points at a byte of the entry.
void AddOffsetField(TDecodedEntry& entry, std::string name, std::string value, std::uint64_t offset);
void AddWarning(TDecodedEntry& entry, std::uint64_t offset, std::string text);
// True once no more warnings are listed: a caller with many to report counts
// the rest without building their texts.
bool WarningListFull(const TDecodedEntry& entry);

// "1 byte", "12 bytes".
std::string BytesText(std::uint64_t count);
// "0x0409" with at least the given number of digits.
std::string HexText(std::uint64_t value, int digits);
// Names of the set bits from a table, joined by " | "; bits not in the table
// as one hexadecimal rest; "none" for zero.
struct TFlagName {
    std::uint32_t Flag;
    const char* Name;
};
std::string FlagsText(std::uint32_t value, std::span<const TFlagName> names);

// The 16-byte GUID at `at` (which must fit), as "{00020906-0000-0000-C000-000000000046}":
// the first three parts little-endian.
std::string GuidText(TByteSpan bytes, std::size_t at);

// "(x, y)".
std::string PointText(std::int64_t x, std::int64_t y);

// A result for an entry this program does not read, with the reason.
TDecodedEntry NoInterpretation(std::string reason);
// The result for a name no decoder reads, with what its bytes are.
TDecodedEntry UnclaimedName(std::string_view formatName, std::string bytes);

// ASCII-only, for format names and markers.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Whether `formatName` is one of `names`, in any letter case.
bool NamedIn(std::span<const char* const> names, std::string_view formatName);

// The row of a decoder's table whose Name is `name` in any letter case; null
// when none is.
template <typename TRow, std::size_t N>
const TRow* RowNamed(const TRow (&table)[N], std::string_view name)
{
    for (const TRow& row : table)
        if (EqualsIgnoringCase(name, row.Name))
            return &row;
    return nullptr;
}

// The Name of each row of a decoder's table, in order.
template <typename TRow, std::size_t N>
std::vector<std::string> NamesOf(const TRow (&table)[N])
{
    std::vector<std::string> names;
    for (const TRow& row : table)
        names.emplace_back(row.Name);
    return names;
}
std::string LowerAscii(std::string_view text);
