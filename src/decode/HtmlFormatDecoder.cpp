// "HTML Format": a header of "Name:value" lines whose offsets count bytes
// of the whole entry, then the HTML with the fragment between two comments.
// Writers often get the offsets wrong; every disagreement is named.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

// Decodes an "HTML Format" entry into header fields, warnings and the text of the fragment.
// THtmlFormatReader works in four steps whose order matters: ReadHeader fills the offset table and
// FHeaderEnd, CheckOffsets clears values that cannot be used, CheckMarkers finds the fragment
// comments and compares them with the offsets that are left, and ShowFragment picks the range to
// show. The steps share the reader's fields and write into the caller's entry. Positions are bytes
// from the start of the entry, so header values, search results and warning offsets compare
// directly.
constexpr const char* kNames[] = {"HTML Format"};

// Limits where a header line may begin, not where it ends, so the last line read may run past it.
constexpr std::size_t kHeaderLimit = 64 * 1024; // a real header is a few hundred bytes

// Present and Value are kept apart so that "StartHTML:abc" is reported as not a number and not
// also as a missing field. CheckOffsets and CheckPair empty Value again when the number proves
// unusable.
struct TOffsetField {
    explicit TOffsetField(const char* name) : Name(name) {}
    const char* Name;
    std::optional<std::int64_t> Value; // empty when absent or unusable
    bool Present = false;
    std::uint64_t At = 0; // where its line begins
};

std::string_view AsText(TByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Letters only, which is what ends the header: in a line such as "<html xmlns:v=..." the text
// before the colon holds '<' and a space.
bool IsHeaderName(std::string_view name)
{
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Leading zeros are fine, so "0000000105" gives 105, and "-1" gives -1. Blanks, a plus sign or an
// empty text give no value. At most 15 digits are taken, which keeps the sum far below the int64
// limit without an overflow check.
std::optional<std::int64_t> ParseOffset(std::string_view text)
{
    bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 15 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

// A comment whose name matches case-insensitively; the searcher skips
// through a large entry's markup rather than stopping at every '<'.
std::size_t FindMarker(std::string_view text, std::string_view marker, std::size_t from)
{
    static constexpr std::string_view kOpen = "<!--";
    const std::boyer_moore_horspool_searcher open(kOpen.begin(), kOpen.end());
    // Clamped, so that a start past the end never forms an iterator outside the text.
    auto at = text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size()));
    for (;;) {
        at = std::search(at, text.end(), open);
        if (at == text.end())
            return std::string_view::npos;
        std::size_t offset = static_cast<std::size_t>(at - text.begin());
        if (EqualsIgnoringCase(text.substr(offset, marker.size()), marker))
            return offset;
        // This comment has another name; search on from the byte after its '<'.
        ++at;
    }
}

// The comment's extent: "<!--StartFragment-->" and writers' spaced variants.
struct TMarker {
    // Begin and End are either both set or both npos by the time FindComment returns, so callers
    // may test either one.
    std::size_t Begin = std::string_view::npos;
    std::size_t End = std::string_view::npos;
};

TMarker FindComment(std::string_view text, std::string_view name, std::size_t from)
{
    TMarker marker;
    marker.Begin = FindMarker(text, std::string("<!--") + std::string(name), from);
    if (marker.Begin == std::string_view::npos)
        return marker;
    std::size_t close = text.find("-->", marker.Begin + 4 + name.size());
    // Allows up to 8 bytes between the name and "-->". For StartFragment the close may lie at most
    // 4 + 13 + 8 = 25 bytes after Begin; "<!--StartFragment -->" has it at 18. Without the limit,
    // an unclosed marker would borrow the "-->" of some later comment.
    if (close != std::string_view::npos && close - marker.Begin <= 4 + name.size() + 8)
        marker.End = close + 3;
    else
        marker.Begin = std::string_view::npos;
    return marker;
}

// The word says where from lies as seen from to: 100 against 120 is 20 "before", 120 against 100
// is 20 "after".
std::string Distance(std::int64_t from, std::int64_t to)
{
    std::int64_t gap = to - from;
    return BytesText(static_cast<std::uint64_t>(gap < 0 ? -gap : gap)) + (gap < 0 ? " after" : " before");
}

// Holds a view of the bytes and a reference to the entry, so both must outlive it. Read is meant
// to run once per object, as its steps append fields and warnings to the entry.
class THtmlFormatReader {
public:
    THtmlFormatReader(TByteSpan bytes, TDecodedEntry& entry) : FBytes(bytes), FText(AsText(bytes)), FEntry(entry) {}

    void Read()
    {
        ReadHeader();
        CheckOffsets();
        CheckMarkers();
        ShowFragment();
    }

private:
    // The result of the search is dereferenced unchecked, so the name must be one of the six in
    // FOffsets, spelled exactly as there.
    TOffsetField& Field(std::string_view name)
    {
        return *std::find_if(std::begin(FOffsets), std::end(FOffsets),
                             [&](const TOffsetField& f) { return name == f.Name; });
    }

    void ReadHeader()
    {
        std::size_t at = 0, lines = 0;
        std::size_t limit = std::min(FText.size(), kHeaderLimit);
        while (at < limit) {
            std::size_t end = FText.find_first_of("\r\n", at);
            // A last line without a line break runs to the end of the text.
            end = end == std::string_view::npos ? FText.size() : end;
            std::string_view line = FText.substr(at, end - at);
            std::size_t colon = line.find(':');
            // The first line that is not "letters:value" ends the header, and so does a blank
            // line, which has no colon.
            if (colon == std::string_view::npos || !IsHeaderName(line.substr(0, colon)))
                break;
            std::string_view name = line.substr(0, colon), value = line.substr(colon + 1);
            AddField(FEntry, std::string(name), AppendableText(value, at + colon + 1));
            ++lines;
            // Every header line is shown as a field, but only the six known names reach the table.
            // If a name is repeated, its last line wins.
            for (auto& offset : FOffsets)
                if (EqualsIgnoringCase(name, offset.Name)) {
                    offset.Present = true;
                    offset.At = at;
                    offset.Value = ParseOffset(value);
                    // The link to a position goes on Fields.back(), the field AddField has just
                    // appended for this line, so no other field may be added in between. A value
                    // equal to the size still gets its link, since an end offset may point there.
                    if (!offset.Value)
                        AddWarning(FEntry, at, std::string(offset.Name) + " is not a number");
                    else if (*offset.Value >= 0 && static_cast<std::uint64_t>(*offset.Value) <= FText.size())
                        FEntry.Fields.back().Offset = static_cast<std::uint64_t>(*offset.Value);
                }
            at = end;
            // Steps over one CR, LF or CRLF and no more, so a following blank line is seen as a
            // line of its own.
            if (at < FText.size() && FText[at] == '\r')
                ++at;
            if (at < FText.size() && FText[at] == '\n')
                ++at;
        }
        FHeaderEnd = at;
        AddField(FEntry, "Header ends at byte", std::to_string(FHeaderEnd));
        if (lines == 0)
            AddWarning(FEntry, 0, "no header: the entry does not begin with a Version line");
    }

    // The value must be the very slice of the entry that starts at byte at: only its length is
    // used, and the text is decoded from FBytes.
    std::string AppendableText(std::string_view value, std::uint64_t at)
    {
        std::string text;
        AppendDecodedText(FBytes.subspan(at, value.size()), TTextEncoding::Utf8, at, FEntry, text);
        return text;
    }

    // Each offset on its own: present, not negative, inside the block.
    void CheckOffsets()
    {
        // The selection pair is optional, so its absence is not reported.
        for (const char* required : {"StartHTML", "EndHTML", "StartFragment", "EndFragment"})
            if (!Field(required).Present)
                AddWarning(FEntry, FHeaderEnd, std::string("no ") + required + " field");
        // Signed, so that it can be compared with offsets that may be negative.
        auto size = static_cast<std::int64_t>(FBytes.size());
        for (auto& offset : FOffsets) {
            if (!offset.Value)
                continue;
            std::int64_t value = *offset.Value;
            bool contextOptional = std::string_view(offset.Name).ends_with("HTML");
            // The -1 stays in Value, which is why the later checks on StartHTML and EndHTML test
            // for >= 0. A StartFragment of -1 is reported as negative instead.
            if (value == -1 && contextOptional)
                continue; // -1: no context around the fragment
            if (value < 0) {
                AddWarning(FEntry, offset.At, std::string(offset.Name) + " is negative (" + std::to_string(value) + ")");
                offset.Value.reset();
            } else if (value > size) {
                AddWarning(FEntry, offset.At, std::string(offset.Name) + " (" + std::to_string(value) + ") lies " +
                                                  BytesText(static_cast<std::uint64_t>(value - size)) +
                                                  " past the end of the " + BytesText(FBytes.size()) + " of data");
                offset.Value.reset();
            } else if (value < static_cast<std::int64_t>(FHeaderEnd)) {
                // Only a warning: the value lies inside the block, so it is kept and can still be
                // used to show the fragment.
                AddWarning(FEntry, offset.At, std::string(offset.Name) + " (" + std::to_string(value) +
                                                  ") points into the header, which ends at byte " +
                                                  std::to_string(FHeaderEnd));
            }
        }
        // Runs after the single checks, so only values inside the block are compared, and before
        // CheckInside, so a reversed pair that was cleared is not reported a second time.
        CheckPair("StartHTML", "EndHTML");
        CheckPair("StartFragment", "EndFragment");
        CheckPair("StartSelection", "EndSelection");
        CheckInside("StartFragment", "StartHTML", "EndHTML");
        CheckInside("EndFragment", "StartHTML", "EndHTML");
        // The HTML is expected to start right where the header stops. With a header ending at 105,
        // a StartHTML of 97 is reported as 8 bytes before that end.
        if (auto start = Field("StartHTML").Value; start && *start >= 0 && *start != static_cast<std::int64_t>(FHeaderEnd))
            AddWarning(FEntry, Field("StartHTML").At, "StartHTML (" + std::to_string(*start) + ") is " +
                                                          Distance(*start, static_cast<std::int64_t>(FHeaderEnd)) +
                                                          " the end of the header");
        // A value past the end was cleared above, so subspan stays in range. A tail of nothing but
        // NULs becomes a plain field; any other byte in it makes a warning.
        if (auto end = Field("EndHTML").Value; end && *end >= 0) {
            TByteSpan after = FBytes.subspan(static_cast<std::size_t>(*end));
            bool nulsOnly = std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0; });
            if (!after.empty() && nulsOnly)
                AddField(FEntry, "After EndHTML", BytesText(after.size()) + ", all NUL");
            else if (!after.empty())
                AddWarning(FEntry, Field("EndHTML").At, "EndHTML (" + std::to_string(*end) + ") leaves " +
                                                            BytesText(after.size()) + " of data after it");
        }
    }

    void CheckPair(const char* startName, const char* endName)
    {
        auto start = Field(startName).Value, end = Field(endName).Value;
        // Equal values pass as an empty range. A StartFragment of 300 with an EndFragment of 200
        // is reported and both are cleared, so ShowFragment falls back on the comments.
        if (start && end && *start >= 0 && *end >= 0 && *start > *end) {
            AddWarning(FEntry, Field(startName).At, std::string(startName) + " (" + std::to_string(*start) +
                                                        ") comes " + BytesText(static_cast<std::uint64_t>(*start - *end)) +
                                                        " after " + endName + " (" + std::to_string(*end) + ")");
            Field(startName).Value.reset();
            Field(endName).Value.reset();
        }
    }

    // Reports without clearing anything: a fragment outside the HTML range is still shown by its
    // offsets. An absent or -1 bound is skipped.
    void CheckInside(const char* name, const char* startName, const char* endName)
    {
        auto value = Field(name).Value, start = Field(startName).Value, end = Field(endName).Value;
        if (!value)
            return;
        if (start && *start >= 0 && *value < *start)
            AddWarning(FEntry, Field(name).At, std::string(name) + " lies " + BytesText(static_cast<std::uint64_t>(*start - *value)) +
                                                   " before " + startName);
        if (end && *end >= 0 && *value > *end)
            AddWarning(FEntry, Field(name).At, std::string(name) + " lies " + BytesText(static_cast<std::uint64_t>(*value - *end)) +
                                                   " after " + endName);
    }

    void CheckMarkers()
    {
        FStartMarker = FindComment(FText, "StartFragment", FHeaderEnd);
        // The search starts behind the start comment, so the end marker can never precede it.
        // ShowFragment relies on that when it subtracts the two positions.
        FEndMarker = FindComment(FText, "EndFragment", FStartMarker.End == std::string_view::npos ? FHeaderEnd : FStartMarker.End);
        // StartFragment should point just past its comment, EndFragment at the first byte of its
        // own. "<!--StartFragment-->" is 20 bytes long, so one that begins at 130 asks for a
        // StartFragment of 150.
        CheckMarker("StartFragment", FStartMarker, FStartMarker.End, "the end of <!--StartFragment-->");
        CheckMarker("EndFragment", FEndMarker, FEndMarker.Begin, "the start of <!--EndFragment-->");
    }

    void CheckMarker(const char* name, const TMarker& marker, std::size_t expected, const char* where)
    {
        // Must return here, as expected is npos when the comment was not found.
        if (marker.Begin == std::string_view::npos) {
            AddWarning(FEntry, FHeaderEnd, std::string("no <!--") + name + "--> comment");
            return;
        }
        auto value = Field(name).Value;
        if (value && *value != static_cast<std::int64_t>(expected))
            AddWarning(FEntry, Field(name).At, std::string(name) + " (" + std::to_string(*value) + ") is " +
                                                   Distance(*value, static_cast<std::int64_t>(expected)) + " " + where +
                                                   " at byte " + std::to_string(expected));
    }

    void ShowFragment()
    {
        auto start = Field("StartFragment").Value, end = Field("EndFragment").Value;
        std::size_t from = 0, to = 0;
        // Offsets that got this far lie inside the block and in order, as CheckOffsets cleared the
        // others, so to - from cannot wrap below zero.
        if (start && end) {
            from = static_cast<std::size_t>(*start);
            to = static_cast<std::size_t>(*end);
            AddOffsetField(FEntry, "Fragment", "bytes " + std::to_string(from) + " to " + std::to_string(to) + ", by the offsets",
                           from);
        } else if (FStartMarker.End != std::string_view::npos && FEndMarker.Begin != std::string_view::npos) {
            from = FStartMarker.End;
            to = FEndMarker.Begin;
            AddOffsetField(FEntry, "Fragment",
                           "bytes " + std::to_string(from) + " to " + std::to_string(to) +
                               ", between the comments, as the offsets are unusable",
                           from);
        } else {
            AddField(FEntry, "Fragment", "none: neither the offsets nor the comments mark one");
            return;
        }
        TByteSpan fragment = FBytes.subspan(from, to - from);
        // Cuts at a character boundary, so that a long fragment does not end in half a UTF-8
        // sequence that would be decoded as damage.
        std::size_t shown = WholeCharacterPrefix(fragment, TTextEncoding::Utf8, kDecodedTextLimit);
        if (shown < fragment.size())
            AddField(FEntry, "Shown", "the first " + BytesText(shown) + " of " + BytesText(fragment.size()));
        AppendDecodedText(fragment.first(shown), TTextEncoding::Utf8, from, FEntry, FEntry.Body);
    }

    TByteSpan FBytes;
    // The same memory as FBytes, seen as characters for searching.
    std::string_view FText;
    TDecodedEntry& FEntry;
    std::size_t FHeaderEnd = 0;
    TMarker FStartMarker, FEndMarker;
    TOffsetField FOffsets[6] = {TOffsetField{"StartHTML"},   TOffsetField{"EndHTML"},
                                TOffsetField{"StartFragment"}, TOffsetField{"EndFragment"},
                                TOffsetField{"StartSelection"}, TOffsetField{"EndSelection"}};
};

} // namespace

std::vector<std::string> HtmlFormatNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsHtmlFormat(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeHtmlFormat(std::string_view, TByteSpan bytes)
{
    // An entry without bytes is answered here, before the reader could report each missing field
    // and comment.
    if (bytes.empty())
        return NoInterpretation("the entry holds no bytes");
    TDecodedEntry entry;
    entry.Title = "HTML Format";
    AddField(entry, "Size", BytesText(bytes.size()));
    THtmlFormatReader(bytes, entry).Read();
    return entry;
}
