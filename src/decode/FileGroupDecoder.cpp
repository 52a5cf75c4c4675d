// FileGroupDescriptorW and FileGroupDescriptor: a count, then that many
// fixed-size FILEDESCRIPTOR records of virtual files.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kNames[] = {"FileGroupDescriptorW", "FileGroupDescriptor"};

// A record is 72 + 260 = 332 bytes with single-byte names and 72 + 520 = 592 with UTF-16 names.
constexpr std::uint64_t kNameOffset = 72;  // the fixed fields before cFileName
constexpr std::uint64_t kMaxPath = 260;

constexpr TFlagName kDescriptorFlags[] = {
    {0x1, "FD_CLSID"},        {0x2, "FD_SIZEPOINT"},   {0x4, "FD_ATTRIBUTES"},   {0x8, "FD_CREATETIME"},
    {0x10, "FD_ACCESSTIME"},  {0x20, "FD_WRITESTIME"}, {0x40, "FD_FILESIZE"},    {0x4000, "FD_PROGRESSUI"},
    {0x8000, "FD_LINKUI"},    {0x80000000, "FD_UNICODE"},
};

constexpr TFlagName kAttributes[] = {
    {0x1, "READONLY"},   {0x2, "HIDDEN"},     {0x4, "SYSTEM"},     {0x10, "DIRECTORY"},
    {0x20, "ARCHIVE"},   {0x80, "NORMAL"},    {0x100, "TEMPORARY"}, {0x400, "REPARSE_POINT"},
    {0x800, "COMPRESSED"}, {0x1000, "OFFLINE"}, {0x2000, "NOT_CONTENT_INDEXED"}, {0x4000, "ENCRYPTED"},
};

// FILETIME: 100-nanosecond ticks since 1601-01-01 UTC.
std::string FileTimeText(std::uint64_t ticks)
{
    // Fractions of a second are dropped. After the division even the largest 64-bit tick count
    // fits a signed value.
    std::int64_t seconds = static_cast<std::int64_t>(ticks / 10'000'000);
    std::int64_t days = seconds / 86400 - 134774; // days from 1601-01-01 to 1970-01-01
    std::int64_t secondOfDay = seconds % 86400;
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    std::int64_t z = days + 719468;
    // An era is 400 years, or 146097 days, counted from 0000-03-01. Starting years in March puts
    // the leap day at the end, so it does not shift the months. For 1970-01-01, z is 719468, the
    // era 4 and the day of the era 135080.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t dayOfEra = z - era * 146097;
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days, which is where the fractions come from. Day 306 of
    // the year gives month index 10, day 1 and month 1.
    std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the year that began the March before, so they add one: 369 +
    // 1600 + 1 = 1970.
    std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    return text;
}

// The low DWORD is stored first, unlike the file size in the same record, whose high DWORD comes
// first.
std::uint64_t ReadFileTime(TByteSpan record, std::uint64_t at)
{
    std::uint32_t low = 0, high = 0;
    ReadLe32(record, at, low);
    ReadLe32(record, at + 4, high);
    return std::uint64_t{high} << 32 | low;
}

// `record` must be one whole record, as the caller's count of whole records ensures; the fixed
// reads and the name's subspan rely on it. `base` is its place in the entry, for warnings.
void ReadRecord(TByteSpan record, std::uint64_t base, std::uint64_t number, bool wide, TDecodedEntry& entry)
{
    std::uint32_t flags = 0, attributes = 0, sizeHigh = 0, sizeLow = 0;
    ReadLe32(record, 0, flags);
    ReadLe32(record, 36, attributes);
    ReadLe32(record, 64, sizeHigh);
    ReadLe32(record, 68, sizeLow);

    std::size_t unit = wide ? 2 : 1;
    TByteSpan nameBytes = record.subspan(kNameOffset, kMaxPath * unit);
    std::size_t nameEnd = 0;
    // Steps by whole characters, so a zero byte inside a UTF-16 character does not end the name.
    // The area has an even size when wide, which keeps nameEnd + 1 in range.
    while (nameEnd < nameBytes.size() && !(nameBytes[nameEnd] == 0 && (unit == 1 || nameBytes[nameEnd + 1] == 0)))
        nameEnd += unit;
    if (nameEnd == nameBytes.size())
        AddWarning(entry, base + kNameOffset, "file " + std::to_string(number) + ": the name has no NUL in its 260 characters");
    std::string name;
    AppendDecodedText(nameBytes.first(nameEnd), wide ? TTextEncoding::Utf16LE : TTextEncoding::Windows1252,
                      base + kNameOffset, entry, name);
    entry.Body += name + '\n';

    AddField(entry, "File " + std::to_string(number), name);
    AddField(entry, "    Flags", FlagsText(flags, kDescriptorFlags));
    // Size, attributes and times are shown only if their flag says the source filled them in.
    if (flags & 0x40)
        AddField(entry, "    Size", BytesText(std::uint64_t{sizeHigh} << 32 | sizeLow));
    if (flags & 0x4)
        AddField(entry, "    Attributes", FlagsText(attributes, kAttributes));
    static constexpr struct {
        std::uint32_t Flag;
        std::uint64_t At;
        const char* Name;
    } kTimes[] = {{0x8, 40, "    Created"}, {0x10, 48, "    Accessed"}, {0x20, 56, "    Written"}};
    for (const auto& time : kTimes)
        if (flags & time.Flag)
            AddField(entry, time.Name, FileTimeText(ReadFileTime(record, time.At)));
}

} // namespace

std::vector<std::string> FileGroupDescriptorNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsFileGroupDescriptor(std::string_view formatName) { return NamedIn(kNames, formatName); }

TDecodedEntry DecodeFileGroupDescriptor(std::string_view formatName, TByteSpan bytes)
{
    // The format name alone decides the character width, and with it the record size; the
    // FD_UNICODE flag in a record does not change it.
    bool wide = EqualsIgnoringCase(formatName, "FileGroupDescriptorW");
    std::uint64_t recordSize = kNameOffset + kMaxPath * (wide ? 2 : 1);
    TDecodedEntry entry;
    entry.Title = wide ? "Virtual files (FILEGROUPDESCRIPTORW)" : "Virtual files (FILEGROUPDESCRIPTORA)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t count = 0;
    if (!ReadLe32(bytes, 0, count)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 4-byte count is needed");
        return entry;
    }
    // The count was read, so at least 4 bytes are there and the subtraction cannot wrap. A block
    // of 1188 wide bytes holds (1188 - 4) / 592 = 2 records; a cItems of 5 then gives a warning
    // and two files.
    std::uint64_t whole = (bytes.size() - 4) / recordSize;
    AddField(entry, "cItems", std::to_string(count));
    AddField(entry, "Record size", BytesText(recordSize));
    if (count > whole)
        AddWarning(entry, 0, "cItems counts " + std::to_string(count) + " files; the block holds " +
                                 std::to_string(whole) + " whole records");
    // Bounded by the claim, by what the block holds and by the display limit, so a huge cItems
    // cannot lead past the end.
    std::uint64_t listed = std::min<std::uint64_t>({count, whole, std::uint64_t{kDecodedItemLimit}});
    for (std::uint64_t i = 0; i < listed; ++i) {
        std::uint64_t at = 4 + i * recordSize;
        ReadRecord(bytes.subspan(at, recordSize), at, i + 1, wide, entry);
    }
    // Counts just the records that are present but over the limit; those missing from the block
    // were reported above.
    if (listed < std::min<std::uint64_t>(count, whole))
        AddField(entry, "Not listed", std::to_string(std::min<std::uint64_t>(count, whole) - listed) + " more files");
    return entry;
}
