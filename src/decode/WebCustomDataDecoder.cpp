// What web pages put on the clipboard under types of their own: Chromium's
// pickle of UTF-16 type/value pairs and Firefox's big-endian records, each
// type listed with its value.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <string>

namespace {

constexpr const char* kChromiumNames[] = {"chromium/x-web-custom-data", "Chromium Web Custom MIME Data Format"};
constexpr const char* kFirefoxNames[] = {"application/x-moz-custom-clipdata"};

// A value's text for a field, cut to a readable length.
constexpr std::size_t kValueLimit = 4096;

std::string Utf16Text(TByteSpan bytes, std::size_t at, std::size_t length, bool bigEndian, TDecodedEntry& entry)
{
    std::string text;
    const std::size_t shown = std::min(length, kValueLimit) & ~std::size_t{1};
    AppendDecodedText(bytes.subspan(at, shown), bigEndian ? TTextEncoding::Utf16BE : TTextEncoding::Utf16LE, at, entry,
                      text);
    if (shown < length)
        text += " … (" + BytesText(length) + ")";
    return text;
}

void AddPair(TDecodedEntry& entry, std::size_t& pairs, std::string type, std::string value)
{
    if (++pairs <= kDecodedItemLimit)
        AddField(entry, type, value);
}

void CountUnlisted(TDecodedEntry& entry, std::size_t pairs)
{
    AddField(entry, "Types", std::to_string(pairs));
    if (pairs > kDecodedItemLimit)
        AddField(entry, "Types not listed", std::to_string(pairs - kDecodedItemLimit));
}

// Firefox writes its lengths big-endian and the UTF-16 in the machine's own
// order: little-endian on every machine it runs on here, unless the text
// says otherwise (more zero bytes first in each unit).
bool LooksBigEndian(TByteSpan bytes, std::size_t at, std::size_t length)
{
    std::size_t zeroFirst = 0, zeroSecond = 0;
    for (std::size_t i = at; i + 1 < at + length; i += 2) {
        zeroFirst += bytes[i] == 0;
        zeroSecond += bytes[i + 1] == 0;
    }
    return zeroFirst > zeroSecond;
}

// How a string is stored: a 32-bit length, then UTF-16. A pickle counts
// UTF-16 units, little-endian, and pads to four bytes; Firefox counts bytes,
// big-endian, and writes the text in its machine's order.
enum class TStringLayout { Pickle, Firefox };

bool ReadString(TByteSpan bytes, std::size_t& at, TStringLayout layout, std::string& text, TDecodedEntry& entry)
{
    std::uint32_t count = 0;
    const bool firefox = layout == TStringLayout::Firefox;
    const bool read = firefox ? ReadBe32(bytes, at, count) : ReadLe32(bytes, at, count);
    const std::size_t length = std::size_t{count} * (firefox ? 1 : 2);
    if (!read || length > bytes.size() - at - 4) {
        AddWarning(entry, std::min(at, bytes.size()), "a string runs past the entry");
        return false;
    }
    text = Utf16Text(bytes, at + 4, length, firefox && LooksBigEndian(bytes, at + 4, length), entry);
    at += 4 + (firefox ? length : (length + 3) / 4 * 4);
    return true;
}

bool ReadPair(TByteSpan bytes, std::size_t& at, TStringLayout layout, TDecodedEntry& entry, std::size_t& pairs)
{
    std::string type, value;
    if (!ReadString(bytes, at, layout, type, entry) || !ReadString(bytes, at, layout, value, entry))
        return false;
    AddPair(entry, pairs, type, value);
    return true;
}

// A pickle: a 32-bit payload size, a 32-bit count, then the pairs.
TDecodedEntry DecodeChromium(TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Web custom data (Chromium)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t payload = 0, count = 0;
    if (!ReadLe32(bytes, 0, payload) || !ReadLe32(bytes, 4, count)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the pickle's header needs 8");
        return entry;
    }
    if (payload != bytes.size() - 4)
        AddWarning(entry, 0,
                   "the pickle says its payload is " + BytesText(payload) + ", the entry holds " +
                       BytesText(bytes.size() - 4) + " after the header");
    std::size_t at = 8, pairs = 0;
    for (std::uint32_t i = 0; i < count && at < bytes.size(); ++i)
        if (!ReadPair(bytes, at, TStringLayout::Pickle, entry, pairs))
            break;
    if (pairs < count)
        AddWarning(entry, std::min(at, bytes.size()),
                   "the pickle promises " + std::to_string(count) + " pairs and holds " + std::to_string(pairs));
    CountUnlisted(entry, pairs);
    return entry;
}

// Firefox's: records of kind 1 (a string pair) until one of kind 0.
TDecodedEntry DecodeFirefox(TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Web custom data (Firefox)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::size_t at = 0, pairs = 0;
    bool ended = false;
    while (at < bytes.size()) {
        std::uint32_t kind = 0;
        if (!ReadBe32(bytes, at, kind)) {
            AddWarning(entry, at, "a record's kind is cut short");
            break;
        }
        if (kind == 0) {
            ended = true;
            at += 4;
            break;
        }
        if (kind != 1) {
            AddWarning(entry, at, "a record of unknown kind " + std::to_string(kind));
            break;
        }
        at += 4;
        if (!ReadPair(bytes, at, TStringLayout::Firefox, entry, pairs))
            break;
    }
    if (!ended && entry.Warnings.empty())
        AddWarning(entry, bytes.size(), "no end record");
    else if (ended && at < bytes.size())
        AddField(entry, "After the end record", BytesText(bytes.size() - at));
    CountUnlisted(entry, pairs);
    return entry;
}

} // namespace

std::vector<std::string> WebCustomDataNames()
{
    std::vector<std::string> names(std::begin(kChromiumNames), std::end(kChromiumNames));
    names.insert(names.end(), std::begin(kFirefoxNames), std::end(kFirefoxNames));
    return names;
}

bool IsWebCustomData(std::string_view formatName)
{
    return NamedIn(kChromiumNames, formatName) || NamedIn(kFirefoxNames, formatName);
}

TDecodedEntry DecodeWebCustomData(std::string_view formatName, TByteSpan bytes)
{
    return NamedIn(kChromiumNames, formatName) ? DecodeChromium(bytes) : DecodeFirefox(bytes);
}
