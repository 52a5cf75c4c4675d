// Finding bytes and going to an offset in the hex view: what the user typed
// turned into bytes or an offset, and the search itself, without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TBcHexFindKind { Hex, Utf8, Utf16 };

// The bytes a query stands for: hex digit pairs (spaces between pairs
// allowed), the UTF-8 text itself, or the text as UTF-16 little-endian.
// Throws std::invalid_argument saying what is wrong with the query.
std::vector<std::uint8_t> HexFindPattern(std::string_view query, TBcHexFindKind kind);

// Where the pattern next stands: forward, the first match at `from` or
// after it; backward, the last one starting at `from` or before it. Past
// the end (or the start) the search goes on from the other end, and says so.
struct TBcHexFindResult {
    std::uint64_t Offset = 0;
    bool Wrapped = false;
};
std::optional<TBcHexFindResult> FindHexPattern(std::span<const std::uint8_t> data,
                                               std::span<const std::uint8_t> pattern, std::int64_t from,
                                               bool forward);

// "0x1F0" is hex, "496" decimal. Throws std::invalid_argument for anything
// else and for offsets that are not below `size`.
std::uint64_t ParseHexOffset(std::string_view text, std::uint64_t size);

// What a find did, for the user: where the match is, or that there is none.
std::string HexFindOutcomeText(const std::optional<TBcHexFindResult>& result, bool forward);
