/*
 * Writes one entry's object for index.json and turns a whole index back into entries.
 * ParseSavedIndex parses the text, finds the "formats" list and runs one TEntryReader on each
 * element; the first bad element throws ESavedFolder, so a partial list is never returned. Sizes
 * and hashes read here are only what the index claims, and Bytes stays empty: ReadSavedFolder
 * compares them with the files later.
 */
#include "export/SavedIndex.h"

#include "core/Utf.h"
#include "export/Json.h"
#include "export/Sha256.h"
#include "inspect/DropFormatInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <new>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string HexOf(std::string_view bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed, and so
        // would the index into the digits. As unsigned it gives "e9".
        auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 15];
    }
    return hex;
}

// Gives -1 for anything else, upper-case letters included, so just the form HexOf writes is
// accepted.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// True for empty text, so a caller that needs a certain length checks it separately.
bool IsHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

// The caller must have checked for an even length and IsHex: an odd last digit would be dropped,
// and a -1 from HexDigit would be mixed into a byte. "c3" gives 12 * 16 + 3 = 195.
std::string BytesOfHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes += static_cast<char>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]));
    return bytes;
}

using TJson = nlohmann::json;

// The units an X property comes in; an answer without a property has 0.
bool IsPropertyUnit(std::uint64_t bits) { return bits == 8 || bits == 16 || bits == 32; }

// Reads one element of "formats" into FEntry, member by member. It keeps a reference to the JSON
// object, so the parsed document must outlive it.
class TEntryReader {
public:
    TEntryReader(std::size_t index, const TJson& object) : FIndex(index), FObject(object) {}

    TSavedEntry Read()
    {
        if (!FObject.is_object())
            Fail("is not a JSON object");
        // The name comes first so that later failures can show it. Each further source overrides
        // the one before: the list's text, then the whole name, then the exact bytes.
        FEntry.Name = String("name");
        if (const TJson* exact = Member(kJsonExactName))
            FEntry.Name = StringOf(*exact, kJsonExactName);
        if (const TJson* bytes = Member("name_bytes")) {
            std::string hex = StringOf(*bytes, "name_bytes");
            if (hex.size() % 2 != 0 || !IsHex(hex))
                Fail("its \"name_bytes\" are not pairs of lower-case hex digits");
            FEntry.Name = BytesOfHex(hex);
        }
        FEntry.Media = String("media");
        FEntry.Aspect = String("aspect");
        FEntry.Size = Unsigned("size");
        FEntry.Sha256 = String("sha256");
        if (FEntry.Sha256.size() != 64 || !IsHex(FEntry.Sha256))
            Fail("its \"sha256\" is not 64 lower-case hex digits");
        FEntry.File = String("file");
        if (const TJson* error = Member("error"))
            FEntry.Error = StringOf(*error, "error");
        // Comes last, since it uses the final Name and Size.
        ReadWire();
        return FEntry;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const
    {
        throw ESavedFolder("index.json: " + SavedEntryLabel(FIndex, FEntry) + " " + why);
    }

    const TJson* Member(const char* name) const
    {
        auto found = FObject.find(name);
        return found == FObject.end() ? nullptr : &*found;
    }

    std::string StringOf(const TJson& value, const char* name) const
    {
        if (!value.is_string())
            Fail(std::string("has a \"") + name + "\" that is not a string");
        return value.get<std::string>();
    }

    std::string String(const char* name) const
    {
        const TJson* value = Member(name);
        if (!value)
            Fail(std::string("has no \"") + name + "\"");
        return StringOf(*value, name);
    }

    std::uint64_t Unsigned(const char* name) const
    {
        const TJson* value = Member(name);
        // The parser stores whole numbers from 0 up as unsigned, so -1, 1.5 and "5" in quotes are
        // all refused here.
        if (!value || !value->is_number_unsigned())
            Fail(std::string("has no \"") + name + "\" that is a whole number");
        return value->get<std::uint64_t>();
    }

    void ReadWire()
    {
        const TJson* type = Member("xtype");
        const TJson* unit = Member("unit");
        if (!type && !unit)
            return;
        if (!type || !unit)
            Fail("has one of \"xtype\" and \"unit\" without the other");
        TWireType wire{FEntry.Name, StringOf(*type, "xtype"), 0};
        std::uint64_t bits = Unsigned("unit");
        // Older indexes kept an answer that came without a property (type
        // None) as unit 0: an empty entry with no X type of its own.
        if (bits == 0 && FEntry.Size == 0)
            return;
        if (wire.Type.empty() || !IsPropertyUnit(bits))
            Fail("has an X type that is empty or a unit that is not 8, 16 or 32");
        // Narrowed only after the check above; 264 would otherwise turn into 8.
        wire.Unit = static_cast<std::uint8_t>(bits);
        // With unit 32 an item takes 4 bytes: size 12 passes, size 10 leaves 2 over and is
        // refused. Types whose bytes are lines are exempt.
        if (!WireBytesAreLines(wire) && FEntry.Size % (bits / 8) != 0)
            Fail("has a size that is not a whole number of its " + std::to_string(bits) + "-bit units");
        FEntry.Wire = wire;
    }

    std::size_t FIndex;
    const TJson& FObject;
    TSavedEntry FEntry;
};

} // namespace

std::string IndexEntryJson(const TDropFormatInfo& entry, std::string_view bytes, const std::string& fileName)
{
    // The result has no braces; the caller adds them.
    std::string json = JsonEntryMembers(entry) + ",\"sha256\":\"" + Sha256Hex(bytes.data(), bytes.size()) +
                       "\",\"file\":" + JsonString(fileName);
    const auto& wire = entry.WireType();
    std::string name = entry.ExactName();
    if (!IsUtf8(name))
        json += ",\"name_bytes\":\"" + HexOf(name) + "\"";
    // Both members or neither, as ReadWire demands. A wire type with another unit, such as 0, is
    // left out and reads back as an entry without one.
    if (wire && IsPropertyUnit(wire->Unit))
        json += ",\"xtype\":" + JsonString(wire->Type) + ",\"unit\":" + std::to_string(wire->Unit);
    return json;
}

std::vector<TSavedEntry> ParseSavedIndex(std::string_view json)
{
    TJson document;
    try {
        // The final false makes malformed text come back as a discarded value instead of an
        // exception; running out of memory still throws.
        document = TJson::parse(json.begin(), json.end(), nullptr, false);
    } catch (const std::bad_alloc&) {
        throw ESavedFolder("index.json takes more memory to read than there is");
    }
    if (document.is_discarded())
        throw ESavedFolder("index.json is not well-formed JSON (malformed or cut short)");
    // Looked up only in an object; the test below rules out end() before formats is dereferenced.
    auto formats = document.is_object() ? document.find("formats") : document.end();
    if (!document.is_object() || formats == document.end() || !formats->is_array())
        throw ESavedFolder("index.json has no \"formats\" list");
    std::vector<TSavedEntry> entries;
    entries.reserve(formats->size());
    for (std::size_t i = 0; i < formats->size(); ++i)
        entries.push_back(TEntryReader(i, (*formats)[i]).Read());
    return entries;
}

std::string SavedEntryLabel(std::size_t index, const TSavedEntry& entry)
{
    // Appended piece by piece: GCC 12 warns wrongly about "text" + a temporary.
    std::string label = "entry ";
    // Counted from 1 for the reader: index 0 is "entry 1".
    label += std::to_string(index + 1);
    // Empty while the name has not been read yet. Otherwise it is quoted through JsonString, so
    // control characters in it cannot garble the message.
    if (!entry.Name.empty()) {
        label += ' ';
        label += JsonString(entry.Name);
    }
    return label;
}
