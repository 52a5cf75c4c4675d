/*
 * Turns what a user typed into a byte pattern or an offset, searches a block for the pattern in
 * either direction, and words the outcome. A query goes through HexFindPattern, the resulting
 * bytes go to FindHexPattern with a starting place, and HexFindOutcomeText describes what came
 * back. Unusable input is reported by exceptions that quote or explain it, while a pattern that
 * does not occur is just an empty optional. Nothing is kept between calls, so stepping to the next
 * match depends on the `from` the caller passes.
 */
#include "bc/BcHexFind.h"

#include "core/Utf.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::uint8_t> HexPairs(std::string_view query)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < query.size();) {
        if (IsBlank(query[i])) {
            ++i;
            continue;
        }
        // Two digits, no sign: from_chars takes neither "+" nor "0x".
        const char* pair = query.data() + i;
        std::uint8_t byte = 0;
        // The length test comes first so that from_chars never reads past the query. A blank
        // inside a pair stops the parse after one digit, so "4 D" and "4D 5" are refused while
        // "4D5A" passes.
        const bool whole = i + 2 <= query.size() && std::from_chars(pair, pair + 2, byte, 16).ptr == pair + 2;
        if (!whole)
            throw std::invalid_argument("Not hex bytes: \"" + std::string(query) +
                                        "\"; write each byte as two hex digits, as in \"4D 5A\".");
        bytes.push_back(byte);
        i += 2;
    }
    return bytes;
}

std::vector<std::uint8_t> Utf16Bytes(std::string_view query)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : Utf8ToUtf16(query)) {
        // Low byte first, so "A" becomes 41 00.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

using TBytes = std::span<const std::uint8_t>;

// The first match starting in [first, last].
std::optional<std::uint64_t> FirstIn(TBytes data, TBytes pattern, std::uint64_t first, std::uint64_t last)
{
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(first);
    // The range ends where a match starting at `last` would end: with `last` 7 and a pattern of 3
    // bytes it stops before index 10, so no match can start later.
    const auto end = data.begin() + static_cast<std::ptrdiff_t>(last + pattern.size());
    const auto found =
        std::search(begin, end, std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
    if (found == end)
        return std::nullopt;
    return static_cast<std::uint64_t>(found - data.begin());
}

// The last match starting in [first, last].
std::optional<std::uint64_t> LastIn(TBytes data, TBytes pattern, std::uint64_t first, std::uint64_t last)
{
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = data.begin() + static_cast<std::ptrdiff_t>(last + pattern.size());
    const auto found = std::find_end(begin, end, pattern.begin(), pattern.end());
    if (found == end)
        return std::nullopt;
    return static_cast<std::uint64_t>(found - data.begin());
}

} // namespace

std::vector<std::uint8_t> HexFindPattern(std::string_view query, TBcHexFindKind kind)
{
    if (kind == TBcHexFindKind::Utf8 || kind == TBcHexFindKind::Utf16) {
        if (!IsUtf8(query))
            throw std::invalid_argument("The text to find is not valid UTF-8.");
    }
    std::vector<std::uint8_t> bytes;
    switch (kind) {
    case TBcHexFindKind::Hex: bytes = HexPairs(query); break;
    case TBcHexFindKind::Utf8: bytes.assign(query.begin(), query.end()); break;
    case TBcHexFindKind::Utf16: bytes = Utf16Bytes(query); break;
    }
    // Tested after the conversion, because blanks alone give no bytes as hex but are a real
    // pattern as text.
    if (bytes.empty())
        throw std::invalid_argument("Nothing to find: type the bytes or the text first.");
    return bytes;
}

std::optional<TBcHexFindResult> FindHexPattern(TBytes data, TBytes pattern, std::int64_t from, bool forward)
{
    if (pattern.empty() || pattern.size() > data.size())
        return std::nullopt;
    const std::uint64_t lastStart = data.size() - pattern.size();
    // One step beyond either end is kept as a mark that nothing is left in that direction. With 10
    // bytes and a pattern of 3, lastStart is 7: a forward search from 9 is clamped to 8, skips the
    // first pass and starts over at 0 as wrapped.
    const std::int64_t start = std::clamp<std::int64_t>(from, -1, static_cast<std::int64_t>(lastStart) + 1);
    std::optional<std::uint64_t> found;
    if (forward) {
        if (start <= static_cast<std::int64_t>(lastStart))
            found = FirstIn(data, pattern, static_cast<std::uint64_t>(std::max<std::int64_t>(start, 0)), lastStart);
        if (found)
            return TBcHexFindResult{*found, false};
        // The first pass found nothing, so a match here starts before `start` even though the
        // whole range is searched again.
        found = FirstIn(data, pattern, 0, lastStart);
    } else {
        if (start >= 0)
            found = LastIn(data, pattern, 0, std::min<std::uint64_t>(static_cast<std::uint64_t>(start), lastStart));
        if (found)
            return TBcHexFindResult{*found, false};
        found = LastIn(data, pattern, 0, lastStart);
    }
    if (!found)
        return std::nullopt;
    return TBcHexFindResult{*found, true};
}

std::uint64_t ParseHexOffset(std::string_view text, std::uint64_t size)
{
    const std::string typed(text);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t offset = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset, base);
    // An overflowing number shows in `error`, trailing characters in `end`. A bare "0x" is too
    // short for the hex branch, stops at the x as decimal and is refused as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("Not an offset: \"" + typed + "\"; write 0x1F0 for hex or 496 for decimal.");
    if (offset >= size)
        throw std::invalid_argument("Offset " + typed + " is past the last byte (the entry holds " +
                                    std::to_string(size) + " bytes).");
    return offset;
}

std::string HexFindOutcomeText(const std::optional<TBcHexFindResult>& result, bool forward)
{
    if (!result)
        return "Not found.";
    char offset[32];
    std::snprintf(offset, sizeof offset, "0x%llX", static_cast<unsigned long long>(result->Offset));
    std::string text = std::string("Found at offset ") + offset;
    if (result->Wrapped)
        text += forward ? ", going on from the start" : ", going on from the end";
    return text + ".";
}
