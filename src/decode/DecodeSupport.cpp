/*
 * Reads fixed-width integers out of a byte span and builds the pieces of a decoded entry: its
 * fields, its warnings and the texts for numbers, flags and GUIDs. The four readers share one
 * range check and one widening byte fetch, so they differ only in width and byte order. Nothing
 * here keeps state; the Add functions change only the entry passed in. Name comparisons go through
 * one ASCII folding that does not depend on the locale.
 */
#include "decode/DecodeSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

bool Fits(TByteSpan bytes, std::uint64_t offset, std::uint64_t count)
{
    // Comparing count with what is left after offset avoids offset + count, which could wrap for a
    // huge offset; the first test keeps the subtraction from wrapping. With 10 bytes, offset 8 and
    // count 4, 4 <= 2 fails.
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

// Widens the byte to 32 unsigned bits, so a shift by 24 cannot overflow a signed int. It does no
// range check: the readers run Fits first.
std::uint32_t At(TByteSpan bytes, std::uint64_t offset, int index)
{
    return bytes[static_cast<std::size_t>(offset) + static_cast<std::size_t>(index)];
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool ReadLe16(TByteSpan bytes, std::uint64_t offset, std::uint16_t& value)
{
    if (!Fits(bytes, offset, 2))
        return false;
    // The bytes 34 12 (hexadecimal) give 0x34 | 0x1200 = 0x1234.
    value = static_cast<std::uint16_t>(At(bytes, offset, 0) | At(bytes, offset, 1) << 8);
    return true;
}

bool ReadLe32(TByteSpan bytes, std::uint64_t offset, std::uint32_t& value)
{
    if (!Fits(bytes, offset, 4))
        return false;
    value = At(bytes, offset, 0) | At(bytes, offset, 1) << 8 | At(bytes, offset, 2) << 16 |
            At(bytes, offset, 3) << 24;
    return true;
}

bool ReadBe16(TByteSpan bytes, std::uint64_t offset, std::uint16_t& value)
{
    if (!Fits(bytes, offset, 2))
        return false;
    value = static_cast<std::uint16_t>(At(bytes, offset, 0) << 8 | At(bytes, offset, 1));
    return true;
}

bool ReadBe32(TByteSpan bytes, std::uint64_t offset, std::uint32_t& value)
{
    if (!Fits(bytes, offset, 4))
        return false;
    value = At(bytes, offset, 0) << 24 | At(bytes, offset, 1) << 16 | At(bytes, offset, 2) << 8 |
            At(bytes, offset, 3);
    return true;
}

bool StartsWith(TByteSpan bytes, std::string_view prefix)
{
    // The cast matters where char is signed: a prefix byte of 0x89 would be negative there and
    // never equal the unsigned byte. An empty prefix matches any bytes.
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

void AddField(TDecodedEntry& entry, std::string name, std::string value)
{
    entry.Fields.push_back({std::move(name), std::move(value)});
}

void AddOffsetField(TDecodedEntry& entry, std::string name, std::string value, std::uint64_t offset)
{
    entry.Fields.push_back({std::move(name), std::move(value), offset});
}

void AddWarning(TDecodedEntry& entry, std::uint64_t offset, std::string text)
{
    // With a limit of 200, 205 warnings end as 200 listed and 5 counted.
    if (entry.Warnings.size() < kDecodeWarningLimit)
        entry.Warnings.push_back({offset, std::move(text)});
    else
        ++entry.WarningsNotListed;
}

bool WarningListFull(const TDecodedEntry& entry) { return entry.Warnings.size() >= kDecodeWarningLimit; }

std::string BytesText(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string HexText(std::uint64_t value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string FlagsText(std::uint32_t value, std::span<const TFlagName> names)
{
    if (value == 0)
        return "none";
    std::string text;
    std::uint32_t rest = value;
    for (const auto& name : names) {
        // Tested against value, not rest, so names whose bits overlap can all appear; a flag of
        // several bits needs all of them set. With A = 1 and B = 4, 0x15 gives "A | B |
        // 0x00000010".
        if ((value & name.Flag) == name.Flag && name.Flag != 0) {
            text += text.empty() ? "" : " | ";
            text += name.Name;
            rest &= ~name.Flag;
        }
    }
    if (rest != 0)
        text += (text.empty() ? "" : " | ") + HexText(rest, 8);
    return text;
}

std::string GuidText(TByteSpan bytes, std::size_t at)
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0, data3 = 0;
    ReadLe32(bytes, at, data1);
    ReadLe16(bytes, at + 4, data2);
    ReadLe16(bytes, at + 6, data3);
    // The text takes 38 characters and a terminator. The last eight bytes are printed in stored
    // order.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  bytes[at + 8], bytes[at + 9], bytes[at + 10], bytes[at + 11], bytes[at + 12], bytes[at + 13],
                  bytes[at + 14], bytes[at + 15]);
    return text;
}


std::string PointText(std::int64_t x, std::int64_t y)
{
    std::string text(1, '(');
    text += std::to_string(x);
    text += ", ";
    text += std::to_string(y);
    return text += ')';
}

TDecodedEntry NoInterpretation(std::string reason)
{
    TDecodedEntry entry;
    entry.Title = "No interpretation";
    entry.Interpreted = false;
    AddField(entry, "Reason", std::move(reason));
    return entry;
}

TDecodedEntry UnclaimedName(std::string_view formatName, std::string bytes)
{
    TDecodedEntry entry = NoInterpretation("no decoder reads entries named \"" + std::string(formatName) + "\"");
    AddField(entry, "Bytes", std::move(bytes));
    return entry;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The length test must come first, because this form of std::equal reads b for as long as a
    // lasts.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    return lower;
}

bool NamedIn(std::span<const char* const> names, std::string_view formatName)
{
    for (const char* name : names)
        if (EqualsIgnoringCase(formatName, name))
            return true;
    return false;
}
