// Building entries byte by byte and checking what the decoders make of them.
#pragma once

#include "decode/DecodedEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline TByteSpan Span(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

inline std::string Le16(std::uint32_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Le32(std::uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

inline std::string Be32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// ASCII and Latin-1 text as UTF-16LE code units.
inline std::string Utf16Le(const std::string& latin1)
{
    std::string wide;
    for (char c : latin1)
        wide += Le16(static_cast<unsigned char>(c));
    return wide;
}

inline std::string FieldValue(const TDecodedEntry& entry, const std::string& name)
{
    for (const auto& field : entry.Fields)
        if (field.Name == name)
            return field.Value;
    return "<no field " + name + ">";
}

inline std::string Described(const TDecodedEntry& entry)
{
    std::string text = entry.Title + "\n";
    for (const auto& field : entry.Fields)
        text += "  " + field.Name + ": " + field.Value + "\n";
    for (const auto& warning : entry.Warnings)
        text += "  ! " + std::to_string(warning.Offset) + ": " + warning.Text + "\n";
    return text;
}

// One entry and what must be made of it: the named fields, every warning
// (its offset and a part of its text, in order), and the body when given.
struct TDecodeCase {
    const char* What;
    std::string Name;
    std::string Bytes;
    std::vector<std::pair<std::string, std::string>> Fields;
    std::vector<std::pair<std::uint64_t, std::string>> Warnings;
    std::optional<std::string> Body = std::nullopt;
};

inline void CheckDecoding(const TDecodeCase& c)
{
    SCOPED_TRACE(c.What);
    TDecodedEntry entry = DecodeEntry(c.Name, Span(c.Bytes));
    SCOPED_TRACE(Described(entry));
    for (const auto& [name, value] : c.Fields)
        EXPECT_EQ(FieldValue(entry, name), value);
    ASSERT_EQ(entry.Warnings.size(), c.Warnings.size());
    for (std::size_t i = 0; i < c.Warnings.size(); ++i) {
        EXPECT_EQ(entry.Warnings[i].Offset, c.Warnings[i].first);
        EXPECT_NE(entry.Warnings[i].Text.find(c.Warnings[i].second), std::string::npos)
            << entry.Warnings[i].Text << " lacks " << c.Warnings[i].second;
    }
    if (c.Body) {
        EXPECT_EQ(entry.Body, *c.Body);
    }
}
