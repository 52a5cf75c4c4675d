// Plain text in the encoding its format name implies, with the terminator
// Windows text formats end with shown apart from the text.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/MediaType.h"
#include "decode/TextCodecs.h"

#include "core/Utf.h"

#include <algorithm>
#include <string>

namespace {

// Ties one clipboard format name to a fixed encoding. The table of these answers three questions:
// whether a name is text, how its bytes are read, and whether a missing terminator deserves a
// warning.
struct TNamedText {
    const char* Name;
    TTextEncoding Encoding;
    bool NulExpected; // Windows readers stop at a NUL and may run on without one
};

// CF_TEXT is in the ANSI code page: Windows-1252, the one Western systems use.
constexpr TNamedText kNamedTexts[] = {
    {"CF_UNICODETEXT", TTextEncoding::Utf16LE, true},
    {"CF_TEXT", TTextEncoding::Windows1252, true},
    {"CF_OEMTEXT", TTextEncoding::Oem437, true},
    {"Rich Text Format", TTextEncoding::Windows1252, true},
    {"UniformResourceLocator", TTextEncoding::Windows1252, true},
    {"UniformResourceLocatorW", TTextEncoding::Utf16LE, true},
    {"FileName", TTextEncoding::Windows1252, true},
    {"FileNameW", TTextEncoding::Utf16LE, true},
    {"UTF8_STRING", TTextEncoding::Utf8, false},
    {"STRING", TTextEncoding::Latin1, false}, // Latin-1 by the X convention
    {"COMPOUND_TEXT", TTextEncoding::CompoundText, false},
    // TEXT comes in the encoding the reply's type names; when that is not
    // known, compound text reads ASCII and Latin-1 replies too.
    {"TEXT", TTextEncoding::CompoundText, false},
};

// The reply types an X owner may answer TEXT with.
constexpr const char* kXTextTypes[] = {"STRING", "UTF8_STRING", "COMPOUND_TEXT"};

struct TCharset {
    const char* Name;
    TTextEncoding Encoding;
};

// Compared exactly, unlike the format names, so the spelling here must match what ParseMediaType
// yields. ASCII maps to UTF-8 because it is a subset of it. Plain "utf-16" is absent, since
// ChooseEncoding settles its byte order before it gets to this table.
constexpr TCharset kCharsets[] = {
    {"utf-8", TTextEncoding::Utf8},          {"utf8", TTextEncoding::Utf8},
    {"us-ascii", TTextEncoding::Utf8},       {"ascii", TTextEncoding::Utf8},
    {"utf-16le", TTextEncoding::Utf16LE},    {"utf-16be", TTextEncoding::Utf16BE},
    {"iso-8859-1", TTextEncoding::Latin1},   {"latin1", TTextEncoding::Latin1},
    {"windows-1252", TTextEncoding::Windows1252}, {"cp1252", TTextEncoding::Windows1252},
    {"ibm437", TTextEncoding::Oem437},       {"cp437", TTextEncoding::Oem437},
};

// Null means the name fixes no encoding, and the callers then go by its media type. The result
// points into the constant table, so it stays valid.
const TNamedText* NamedText(std::string_view formatName)
{
    for (const auto& named : kNamedTexts)
        if (EqualsIgnoringCase(formatName, named.Name))
            return &named;
    return nullptr;
}

bool StartsWith(TByteSpan bytes, std::initializer_list<std::uint8_t> prefix)
{
    // The size test must come first, since std::equal reads as many bytes as the prefix has.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Browsers on X11 offer HTML as UTF-16 with no charset and often no mark.
bool LooksLikeUtf16LE(TByteSpan bytes)
{
    // At most 64 bytes, rounded down to whole units: an entry of 7 bytes is judged by its first 6.
    std::size_t probe = std::min<std::size_t>(bytes.size(), 64) & ~std::size_t{1};
    if (probe < 2)
        return false;
    // Each probed unit must lie in U+0001 to U+00FF, low byte first: 3C 00 68 00 passes, while a
    // single unit outside that range refuses the guess.
    for (std::size_t i = 0; i < probe; i += 2)
        if (bytes[i] == 0 || bytes[i + 1] != 0)
            return false;
    return true;
}

// Reason becomes the "Chosen by" field and also signals success, so each readable choice must give
// one.
struct TChoice {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    std::string Reason;
    std::size_t MarkSize = 0; // byte-order mark to leave out of the text
};

// Empty reason: the charset is one this program does not read.
TChoice ChooseEncoding(std::string_view formatName, TByteSpan bytes)
{
    // A known name outranks anything in the bytes, so no mark is looked for here.
    if (const TNamedText* named = NamedText(formatName))
        return {named->Encoding, "the format name", 0};
    TMediaType media = ParseMediaType(formatName);
    // A mark may decide the byte order only where the charset leaves it open. An explicit utf-16le
    // or utf-16be has already fixed it, and bytes FF FE there stay part of the text.
    bool byteOrderOpen = media.Charset == "utf-16" || media.Charset.empty();
    if (byteOrderOpen && StartsWith(bytes, {0xFF, 0xFE}))
        return {TTextEncoding::Utf16LE, "the byte-order mark", 2};
    if (byteOrderOpen && StartsWith(bytes, {0xFE, 0xFF}))
        return {TTextEncoding::Utf16BE, "the byte-order mark", 2};
    if (media.Charset == "utf-16")
        return {TTextEncoding::Utf16LE, "charset=utf-16 with no byte-order mark: little-endian, as Windows writes it", 0};
    if (!media.Charset.empty()) {
        for (const auto& charset : kCharsets)
            if (media.Charset == charset.Name) {
                // The mark is dropped only under a UTF-8 charset; in Windows-1252 the same three
                // bytes are ordinary characters.
                bool mark = charset.Encoding == TTextEncoding::Utf8 && StartsWith(bytes, {0xEF, 0xBB, 0xBF});
                return {charset.Encoding, "charset=" + media.Charset, mark ? 3u : 0u};
            }
        // The encoding is only a filler here: DecodeText sees the empty reason and returns before
        // using it.
        return {TTextEncoding::Utf8, "", 0};
    }
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return {TTextEncoding::Utf8, "the byte-order mark", 3};
    // Tried after the marks, because it is a guess from the content while a mark states the
    // encoding.
    if (LooksLikeUtf16LE(bytes))
        return {TTextEncoding::Utf16LE, "no charset, but every second byte is 0 as in UTF-16LE", 0};
    return {TTextEncoding::Utf8, "no charset: text types default to UTF-8 here", 0};
}

// The caller must make sure that at + unit lies within the bytes.
bool IsNulUnit(TByteSpan bytes, std::size_t at, std::size_t unit)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + unit), [](std::uint8_t b) { return b == 0; });
}

// Where the trailing run of NUL code units begins; `end` when there is none.
std::size_t TrailingNulStart(TByteSpan bytes, std::size_t start, std::size_t unit)
{
    // Bytes short of a whole unit are left out: with start 2, unit 2 and 9 bytes, end is 8.
    std::size_t end = start + (bytes.size() - start) / unit * unit;
    std::size_t at = end;
    // Comparing with start + unit keeps the walk from going back into the byte-order mark.
    while (at >= start + unit && IsNulUnit(bytes, at - unit, unit))
        at -= unit;
    return at;
}

// Counts CR, LF and CRLF as one break each, a CRLF at its LF. A final break opens no further line:
// "a\r\nb" gives 2 and "a\n" gives 1.
std::uint64_t CountLines(const std::string& text)
{
    if (text.empty())
        return 0;
    std::uint64_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++breaks;
    bool endsWithBreak = text.back() == '\n' || text.back() == '\r';
    return breaks + (endsWithBreak ? 0 : 1);
}

bool NonAscii(TByteSpan bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; });
}

// Only overwrites: an entry without a field of that name is left as it was.
void SetField(TDecodedEntry& entry, const std::string& name, std::string value)
{
    for (auto& field : entry.Fields)
        if (field.Name == name)
            field.Value = std::move(value);
}

} // namespace

// The media types added are examples; IsText accepts many more than these.
std::vector<std::string> TextNames()
{
    std::vector<std::string> names = NamesOf(kNamedTexts);
    names.insert(names.end(), {"text/plain", "text/html;charset=utf-16", "text/plain;charset=windows-1252",
                               "application/xml", "image/svg+xml", "application/json"});
    return names;
}

// Looks at the type alone, so a charset that cannot be read still counts as text and DecodeText
// explains the refusal.
bool IsText(std::string_view formatName)
{
    if (NamedText(formatName))
        return true;
    std::string type = ParseMediaType(formatName).Type;
    return type.starts_with("text/") || type.ends_with("+xml") || type == "application/xml" ||
           type == "application/json";
}

TDecodedEntry DecodeText(std::string_view formatName, TByteSpan bytes)
{
    TChoice choice = ChooseEncoding(formatName, bytes);
    if (choice.Reason.empty())
        return NoInterpretation("charset=" + ParseMediaType(formatName).Charset + " is not one this program reads");
    const TNamedText* named = NamedText(formatName);
    std::size_t unit = CodeUnitSize(choice.Encoding);

    TDecodedEntry entry;
    entry.Title = "Text";
    AddField(entry, "Encoding", EncodingName(choice.Encoding));
    AddField(entry, "Chosen by", choice.Reason);
    AddField(entry, "Size", BytesText(bytes.size()));
    if (choice.MarkSize)
        AddField(entry, "Byte-order mark", BytesText(choice.MarkSize));

    std::size_t textStart = choice.MarkSize;
    std::size_t textEnd = TrailingNulStart(bytes, textStart, unit);
    std::size_t wholeUnits = textStart + (bytes.size() - textStart) / unit * unit;
    // For the one-byte text 41 00 00 00 00, textEnd is 1 and wholeUnits 5: the terminator is at
    // byte 1, with 3 more NUL bytes after it.
    if (textEnd < wholeUnits) {
        AddOffsetField(entry, "Terminator", "NUL at byte " + std::to_string(textEnd), textEnd);
        if (wholeUnits - textEnd > unit)
            AddField(entry, "After the terminator", BytesText(wholeUnits - textEnd - unit) + ", all NUL");
        // The text ends before this byte, so the decoding never meets it and the warning has to be
        // given here.
        if (wholeUnits < bytes.size())
            AddWarning(entry, wholeUnits, "odd byte left over after the last UTF-16 code unit");
    } else {
        AddField(entry, "Terminator", "none");
        if (named && named->NulExpected)
            AddWarning(entry, bytes.size(), "no terminating NUL: a reader that relies on one reads past the end");
        textEnd = bytes.size(); // an odd trailing byte is marked by the decoding
    }

    TByteSpan text = bytes.subspan(textStart, textEnd - textStart);
    // Cutting between characters keeps the limit itself from producing a false invalid-sequence
    // warning.
    std::size_t shown = WholeCharacterPrefix(text, choice.Encoding, kDecodedTextLimit);
    std::uint64_t characters =
        AppendDecodedText(text.first(shown), choice.Encoding, textStart, entry, entry.Body);
    if (shown < text.size()) {
        AddField(entry, "Shown", "the first " + BytesText(shown) + " of " + BytesText(text.size()) + " of text");
        AddField(entry, "Characters shown", std::to_string(characters));
    } else {
        AddField(entry, "Characters", std::to_string(characters));
        // Counted only when the whole text was decoded, since Body would otherwise give the count
        // of the shown part.
        AddField(entry, "Lines", std::to_string(CountLines(entry.Body)));
    }
    // ASCII bytes are valid UTF-8 too, so without the NonAscii test every plain Latin-1 text would
    // get this warning.
    if (choice.Encoding == TTextEncoding::Latin1 && NonAscii(text) &&
        IsUtf8({reinterpret_cast<const char*>(text.data()), text.size()}))
        AddWarning(entry, textStart,
                   "these bytes are valid UTF-8 too: the owner probably sent UTF-8 labelled as Latin-1");
    return entry;
}

// Settles the encoding of TEXT by passing DecodeText a more telling name, then rewrites "Chosen
// by", which would otherwise credit a format name the owner never offered. Other formats are
// decoded under their own name and only gain the reply type.
TDecodedEntry DecodeXText(std::string_view formatName, TByteSpan bytes, std::string_view replyType)
{
    // Bytes C3 A9 under an untyped TEXT are read as one UTF-8 character, not two Latin-1 ones.
    // Pure ASCII stays with compound text, which reads it just as well.
    const bool text = EqualsIgnoringCase(formatName, "TEXT");
    const bool typed = text && NamedIn(kXTextTypes, replyType);
    // Without a type that names the encoding (Wayland, a saved folder of
    // old, an owner that answers TEXT as TEXT), UTF-8 is far likelier than
    // Latin-1 that happens to be valid UTF-8.
    const bool utf8 = text && !typed && NonAscii(bytes) &&
                      IsUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    TDecodedEntry entry = DecodeText(typed ? replyType : utf8 ? "UTF8_STRING" : formatName, bytes);
    const std::string untyped = replyType.empty() ? "the reply's type is not known"
                                                  : "the reply's type " + std::string(replyType) + " names no encoding";
    if (typed)
        SetField(entry, "Chosen by", "the reply's type " + std::string(replyType));
    else if (utf8)
        SetField(entry, "Chosen by", "the bytes: " + untyped + ", and they are valid UTF-8");
    else if (text)
        SetField(entry, "Chosen by", "the format name: " + untyped + ", and compound text reads ASCII and Latin-1 too");
    // Goes second, after "Encoding"; the minimum keeps the position valid for an entry with no
    // fields.
    if (!replyType.empty())
        entry.Fields.insert(entry.Fields.begin() + std::min<std::ptrdiff_t>(1, std::ssize(entry.Fields)),
                            {"Reply type", std::string(replyType)});
    return entry;
}
