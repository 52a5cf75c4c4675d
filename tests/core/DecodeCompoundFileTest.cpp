// Compound files, each laid out sector by sector as the format describes
// it (version 3: 512-byte sectors, 64-byte mini sectors), then spoiled one
// way at a time; under Wine also one that OLE itself wrote.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

#include <map>

#ifdef _WIN32
#include <windows.h>
#include <ole2.h>
#endif

namespace {

using namespace std::string_literals;

// kEnd closes a chain and doubles as the start of an entry with no data. kFatMark is the FAT's
// entry for the sector that holds the FAT itself. kFree and kNone share one value but serve
// different places: unused FAT entries, and directory links that lead nowhere.
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatMark = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
constexpr std::size_t kSector = 512;

// One directory entry before it is written out. Left, Right and Child are ids as returned by Add,
// Start is a sector number or, for a stream below 4096 bytes, a mini sector number. The defaults
// describe an entry with no links, no data and no class.
struct TEntry {
    std::string Name;
    std::uint8_t Type; // 1 storage, 2 stream, 5 root
    std::uint32_t Left = kNone, Right = kNone, Child = kNone;
    std::uint32_t Start = kEnd;
    std::uint32_t Size = 0;
    std::string ClassId = std::string(16, '\0');
};

// Sector 0 holds the FAT; chains follow in the order they are made, the
// mini stream, the mini FAT and the directory last.
class TCompoundFileBuilder {
public:
    // FFat and FSectors grow together, so an index means the same sector in both. Sector 0 is
    // reserved here with zeros, and Bytes() fills it once every chain is known.
    TCompoundFileBuilder() : FFat{kFatMark}, FSectors(1, std::string(kSector, '\0')) {}

    // Appends the data as consecutive sectors and returns the number of the first. 5000 bytes take
    // ten sectors, the last one padded with zeros.
    std::uint32_t Chain(const std::string& data)
    {
        const auto first = static_cast<std::uint32_t>(FSectors.size());
        // The test for zero gives empty data one blank sector, so there is an entry for kEnd to
        // close.
        for (std::size_t at = 0; at < data.size() || at == 0; at += kSector) {
            FSectors.push_back(data.substr(at, kSector));
            FSectors.back().resize(kSector, '\0');
            // Taken after the push, the size is the number of the sector that would come next. The
            // last such link points past the chain until kEnd replaces it below.
            FFat.push_back(static_cast<std::uint32_t>(FSectors.size()));
        }
        FFat.back() = kEnd;
        return first;
    }
    // The same for 64-byte mini sectors, which gather in FMini until Bytes() lays them out as the
    // root's stream. 100 bytes become 128, and the first chain's mini FAT reads 1, kEnd. The data
    // must not be empty: no mini sector would be added, and there would be no entry of its own to
    // close.
    std::uint32_t MiniChain(const std::string& data)
    {
        const auto first = static_cast<std::uint32_t>(FMini.size() / 64);
        for (std::size_t at = 0; at < data.size(); at += 64) {
            FMini += data.substr(at, 64);
            // Rounds up to a whole mini sector, so that the next chain starts on a boundary and
            // the division by 64 stays exact.
            FMini.resize((FMini.size() + 63) / 64 * 64, '\0');
            FMiniFat.push_back(static_cast<std::uint32_t>(FMini.size() / 64));
        }
        FMiniFat.back() = kEnd;
        return first;
    }
    // The returned id is the entry's place in the directory, which the links of other entries
    // refer to. The root has to be added first, because Bytes() writes the mini stream's place
    // into entry 0.
    std::uint32_t Add(TEntry entry)
    {
        FEntries.push_back(std::move(entry));
        return static_cast<std::uint32_t>(FEntries.size() - 1);
    }
    TEntry& operator[](std::uint32_t id) { return FEntries[id]; }

    // Spoils the file once it is laid out: a FAT or mini FAT entry, or any byte.
    std::map<std::uint32_t, std::uint32_t> FatSet, MiniFatSet;
    // Keyed by the offset in the finished file, header included. These go in last and so override
    // whatever was laid out.
    std::map<std::size_t, std::string> BytesSet;

    // Lays out the remaining chains and joins header and sectors. Call it once for each builder,
    // after all entries and changes are in: it appends to FSectors and FFat, so a second call
    // would add those chains again. In TSample the mini stream lands in sector 19, the mini FAT in
    // 20 and the directory in 21 and 22.
    std::string Bytes()
    {
        // This has to come before the directory is written, since the root's record carries the
        // mini stream's start and size.
        if (!FMini.empty()) {
            FEntries[0].Start = Chain(FMini);
            FEntries[0].Size = static_cast<std::uint32_t>(FMini.size());
        }
        std::string miniFat;
        // Four bytes are written per entry, so the length so far divided by 4 is the index of the
        // entry at hand.
        for (std::uint32_t next : FMiniFat)
            miniFat += Le32(MiniFatSet.contains(static_cast<std::uint32_t>(miniFat.size() / 4))
                                ? MiniFatSet[static_cast<std::uint32_t>(miniFat.size() / 4)]
                                : next);
        const std::uint32_t miniFatStart = miniFat.empty() ? kEnd : Chain(miniFat);
        std::string directory;
        for (const TEntry& entry : FEntries)
            directory += Record(entry);
        FDirectoryStart = Chain(directory);
        // Applied after the last Chain call, so that no chain overwrites a spoiled link. The key
        // has to be a sector already laid out.
        for (auto [sector, next] : FatSet)
            FFat[sector] = next;
        // One sector of FAT has room for 128 entries, which limits a sample to 128 sectors, sector
        // 0 included.
        std::string fat;
        for (std::size_t i = 0; i < kSector / 4; ++i)
            fat += Le32(i < FFat.size() ? FFat[i] : kFree);
        FSectors[0] = fat;
        // The fields the tests point at are the byte order mark at 28, the sector shift at 30 (9,
        // for 512 bytes), the directory's first sector at 48 and the list of FAT sectors from 76.
        // The last Le32(0) is the first slot of that list and names sector 0.
        std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(16, '\0') + Le16(0x3E) + Le16(3) +
                             Le16(0xFFFE) + Le16(9) + Le16(6) + std::string(6, '\0') + Le32(0) + Le32(1) +
                             Le32(FDirectoryStart) + Le32(0) + Le32(4096) + Le32(miniFatStart) +
                             Le32(miniFat.empty() ? 0 : static_cast<std::uint32_t>((miniFat.size() + kSector - 1) / kSector)) +
                             Le32(kEnd) + Le32(0) + Le32(0);
        // Starts at 1 because the first of the 109 slots is written above. 76 + 109 * 4 = 512, so
        // the header fills exactly one sector's length.
        for (int i = 1; i < 109; ++i)
            header += Le32(kFree);
        std::string file = header;
        for (const std::string& sector : FSectors)
            file += sector;
        // Replaces as many bytes as it writes, so the file keeps its length as long as the range
        // lies inside it.
        for (const auto& [at, bytes] : BytesSet)
            file.replace(at, bytes.size(), bytes);
        return file;
    }
    // Once laid out: where a sector and a directory entry begin.
    static std::uint64_t SectorAt(std::uint32_t sector) { return (sector + 1) * kSector; }
    // Four 128-byte records fit a sector, and the directory's sectors are consecutive. With the
    // directory at sector 21, entry 4 begins sector 22, at offset 23 * 512 = 11776.
    std::uint64_t EntryAt(std::uint32_t id) const { return SectorAt(FDirectoryStart + id / 4) + id % 4 * 128; }

private:
    // Makes one 128-byte record. The tests find its fields by offset: left link 68, right link 72,
    // child 76, start 116.
    static std::string Record(const TEntry& entry)
    {
        std::string name = Utf16Le(entry.Name) + "\0\0"s;
        // Taken before the padding, so it counts the name and its two-byte terminator but not the
        // zeros that fill up the 64 bytes.
        const auto nameLength = static_cast<std::uint32_t>(name.size());
        name.resize(64, '\0');
        return name + Le16(nameLength) + static_cast<char>(entry.Type) + '\1' + Le32(entry.Left) + Le32(entry.Right) +
               Le32(entry.Child) + entry.ClassId + Le32(0) + std::string(16, '\0') + Le32(entry.Start) +
               Le32(entry.Size) + Le32(0);
    }

    std::vector<std::uint32_t> FFat;
    std::vector<std::string> FSectors;
    std::string FMini;
    std::vector<std::uint32_t> FMiniFat;
    std::vector<TEntry> FEntries;
    std::uint32_t FDirectoryStart = 0;
};

// The seed sets the first byte and each next one adds 7, modulo 256: seed 1 gives 1, 8, 15.
// Different seeds keep the streams' contents apart.
std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) & 0xFF);
    return bytes;
}

// The first three parts are little-endian numbers and the last eight bytes stand in order, so it
// reads as {00020906-0000-0000-C000-000000000046}. The s suffix keeps the zero bytes inside the
// literal.
const std::string kClassId = Le32(0x00020906) + Le16(0) + Le16(0) + "\xC0\0\0\0\0\0\0\x46"s;

// The root holds "\1CompObj" (a mini stream) and the storage "Document",
// whose class is set and which holds two streams: "Alpha" (5000 bytes, ten
// sectors) and "Beta" (4096 bytes, eight).
struct TSample {
    TCompoundFileBuilder File;
    std::uint32_t Root, CompObj, Document, Alpha, Beta;
    std::uint32_t AlphaStart, BetaStart;

    // The order of calls fixes the numbers that the tests expect: ids 0 to 4 for Root, CompObj,
    // Document, Alpha and Beta, Alpha's data in sectors 1 to 10 and Beta's in 11 to 18.
    TSample()
    {
        Root = File.Add({"Root Entry", 5});
        CompObj = File.Add({"\1CompObj", 2, kNone, kNone, kNone, File.MiniChain(Pattern(100, 1)), 100});
        Document = File.Add({"Document", 1});
        AlphaStart = File.Chain(Pattern(5000, 2));
        BetaStart = File.Chain(Pattern(4096, 3));
        Alpha = File.Add({"Alpha", 2, kNone, kNone, kNone, AlphaStart, 5000});
        Beta = File.Add({"Beta", 2, kNone, kNone, kNone, BetaStart, 4096});
        // The root links only to Document, and "\1CompObj" hangs to its left as a sibling. Walking
        // left, self, children, right gives the order in which the first test expects the lines.
        File[Root].Child = Document;
        File[Document].Left = CompObj;
        File[Document].ClassId = kClassId;
        File[Document].Child = Alpha;
        File[Alpha].Right = Beta;
    }
};

TEST(DecodeCompoundFile, ListsEveryStorageAndStreamByPath)
{
    TSample sample;
    const std::string bytes = sample.File.Bytes();
    const TDecodedEntry entry = DecodeEntry("Embedded Object", Span(bytes));
    SCOPED_TRACE(Described(entry));
    EXPECT_EQ(entry.Title, "Compound file (OLE structured storage)");
    EXPECT_TRUE(entry.Warnings.empty());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Size", std::to_string(bytes.size()) + " bytes"},
        {"Version", "3"},
        {"Sector size", "512 bytes"},
        {"Storages", "1"},
        {"Streams", "3"},
        {"\\x01CompObj", "100 bytes, in the mini stream"},
        {"Document", "storage, class {00020906-0000-0000-C000-000000000046}"},
        {"Document/Alpha", "5000 bytes"},
        {"Document/Beta", "4096 bytes"},
    };
    // Stops the test on a mismatch, as the loop and the fixed indexes below rely on nine fields.
    ASSERT_EQ(entry.Fields.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entry.Fields[i].Name, expected[i].first);
        EXPECT_EQ(entry.Fields[i].Value, expected[i].second);
    }
    // Each stream's line moves the hex view to its first byte, a storage's to its record.
    EXPECT_EQ(entry.Fields[6].Offset, sample.File.EntryAt(sample.Document));
    EXPECT_EQ(entry.Fields[7].Offset, TCompoundFileBuilder::SectorAt(sample.AlphaStart));
    EXPECT_EQ(entry.Fields[8].Offset, TCompoundFileBuilder::SectorAt(sample.BetaStart));
    // The offset is dereferenced next, so it has to be present. The bytes found there are
    // compared, which checks the way through the mini stream to the stream's data.
    ASSERT_TRUE(entry.Fields[5].Offset);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(*entry.Fields[5].Offset), 100), Pattern(100, 1));
}

// Any name reads it by its signature, and a name that promises one says when
// the bytes are not one.
TEST(DecodeCompoundFile, PickedByItsSignature)
{
    const std::string bytes = TSample().File.Bytes();
    for (const char* name : {"Embed Source", "Biff8", "application/x-qarvel-unknown", "text/plain"}) {
        SCOPED_TRACE(name);
        const TDecodedEntry entry = DecodeEntry(name, Span(bytes));
        EXPECT_EQ(FieldValue(entry, "Document/Alpha"), "5000 bytes");
    }
    // The second sample is 8 + 504 = 512 bytes, a whole header with zeros after the signature, so
    // the warnings concern its values at 28 and 30 and not its length.
    CheckDecoding({"no signature under a name for storages", "Embedded Object", std::string(600, 'x'), {},
                   {{0, "no compound file signature"}}});
    // What a zip of the same name used to say it was not.
    CheckDecoding({"only a signature", "Embed Source", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(504, '\0'),
                   {{"Version", "0"}}, {{28, "byte order mark 0x0000"}, {30, "sector shift 0"}}});
}

TEST(DecodeCompoundFile, NamesWhatIsWrongAndListsTheRest)
{
    struct TSpoiled {
        const char* What;
        // Runs before Bytes(), so it may change entries as well as fill the maps of spoiled
        // values.
        void (*Spoil)(TSample&);
        // Only the fields that matter to the case, not the full list.
        std::vector<std::pair<std::string, std::string>> Fields;
        // The warning's offset from the sample, and a part of its text.
        std::uint64_t (*WarningAt)(const TSample&);
        std::string Warning;
    };
    // The numbers follow from the layout. 1,000,000 bytes need 1954 sectors where Beta has 8. 4200
    // bytes need 9 where Alpha has 10, and stay above the 4096 limit so that the stream is still
    // read from full sectors. Sector 5000 is 0x1388. With Document as its own child nothing leads
    // to Alpha and Beta, hence two entries outside the tree and one stream left.
    const TSpoiled cases[] = {
        {"a stream's chain comes back to its start",
         [](TSample& s) { s.File.FatSet[s.AlphaStart + 4] = s.AlphaStart; },
         {{"Document/Alpha", "5000 bytes"}, {"Document/Beta", "4096 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Alpha) + 116; },
         "Document/Alpha: its chain comes back to sector " + std::to_string(TSample().AlphaStart)},
        {"a stream's chain runs into another's",
         [](TSample& s) { s.File.FatSet[s.BetaStart + 1] = s.AlphaStart; },
         {{"Document/Alpha", "5000 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Beta) + 116; }, "Document/Beta: its chain comes back"},
        {"a size past the bytes",
         [](TSample& s) { s.File[s.Beta].Size = 1'000'000; },
         {{"Document/Beta", "1000000 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Beta) + 116; },
         "Document/Beta: its chain ends after 8 sectors of 1954"},
        {"a chain that runs on past the size",
         [](TSample& s) { s.File[s.Alpha].Size = 4200; },
         {{"Document/Alpha", "4200 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Alpha) + 116; },
         "Document/Alpha: its chain runs on past the 9 sectors its size needs"},
        {"a sector past the end",
         [](TSample& s) { s.File.FatSet[s.BetaStart] = 5000; },
         {{"Document/Beta", "4096 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Beta) + 116; }, "its chain meets sector 0x00001388, past the end"},
        {"a mini chain out of the mini stream",
         [](TSample& s) { s.File.MiniFatSet[0] = 0x1000; },
         {{"\\x01CompObj", "100 bytes, in the mini stream"}},
         [](const TSample& s) { return s.File.EntryAt(s.CompObj) + 116; },
         "\\x01CompObj: its chain meets mini sector 0x00001000, past the end"},
        {"a sibling link back to a listed entry",
         [](TSample& s) { s.File[s.Beta].Right = s.Alpha; },
         {{"Streams", "3"}, {"Document/Beta", "4096 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Beta) + 72; }, "a link back to directory entry 3"},
        {"a child link past the directory",
         [](TSample& s) { s.File[s.Alpha].Left = 99; },
         {{"Document/Alpha", "5000 bytes"}},
         [](const TSample& s) { return s.File.EntryAt(s.Alpha) + 68; }, "a link to directory entry 99, past the directory"},
        {"a storage that links to itself",
         [](TSample& s) { s.File[s.Document].Child = s.Document; },
         {{"Storages", "1"}, {"Streams", "1"}, {"Not in the tree", "2 entries no storage links to"}},
         [](const TSample& s) { return s.File.EntryAt(s.Document) + 76; }, "a link back to directory entry 2"},
        {"the FAT's sector past the end",
         [](TSample& s) { s.File.BytesSet[76] = Le32(700); },
         {{"Version", "3"}},
         [](const TSample&) -> std::uint64_t { return 76; }, "FAT sector 0 is sector 700, past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh sample for each case, since spoiling and laying out both change it.
        TSample sample;
        c.Spoil(sample);
        const std::string bytes = sample.File.Bytes();
        const TDecodedEntry entry = DecodeEntry("Embedded Object", Span(bytes));
        SCOPED_TRACE(Described(entry));
        for (const auto& [name, value] : c.Fields)
            EXPECT_EQ(FieldValue(entry, name), value);
        ASSERT_FALSE(entry.Warnings.empty());
        // WarningAt can be asked only now, because EntryAt needs the directory's place, which
        // Bytes() sets. Only the first warning is checked, so a case may raise more.
        EXPECT_EQ(entry.Warnings.front().Offset, c.WarningAt(sample));
        EXPECT_NE(entry.Warnings.front().Text.find(c.Warning), std::string::npos) << entry.Warnings.front().Text;
    }
}

TEST(DecodeCompoundFile, CutShortOrEmpty)
{
    TSample sample;
    const std::string bytes = sample.File.Bytes();
    // Cutting the last 512 bytes removes sector 22 (0x16), which holds Beta's record alone.
    // Alpha's right link, at 72 in its record, then leads to an entry 4 that is gone, while Alpha
    // itself is still listed.
    const TDecodeCase cases[] = {
        {"the header cut", "Embedded Object", bytes.substr(0, 300), {}, {{300, "truncated"}}},
        {"the header alone", "Embedded Object", bytes.substr(0, 512), {{"Sector size", "512 bytes"}},
         {{512, "no sectors after the header"}}},
        {"the directory's second sector cut off", "Embedded Object", bytes.substr(0, bytes.size() - 512),
         {{"Document/Alpha", "5000 bytes"}},
         {{48, "the directory: its chain meets sector 0x00000016, past the end"},
          {sample.File.EntryAt(sample.Alpha) + 72, "a link to directory entry 4, past the directory"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

#ifdef _WIN32
// What OLE writes itself, as All Media copies a storage: the same tree.
TEST(DecodeCompoundFile, ReadsWhatOleWrites)
{
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ILockBytes* memory = nullptr;
    // TRUE ties the memory block to the ILockBytes: its last Release frees the block, so decoding
    // has to come before that.
    ASSERT_TRUE(SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &memory)));
    IStorage* root = nullptr;
    ASSERT_TRUE(SUCCEEDED(StgCreateDocfileOnILockBytes(
        memory, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)));
    IStorage* inner = nullptr;
    ASSERT_TRUE(SUCCEEDED(root->CreateStorage(L"Inner", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                              &inner)));
    const CLSID word = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    inner->SetClass(word);
    const struct {
        IStorage* In;
        const wchar_t* Name;
        // The sizes fall on both sides of the 4096-byte limit: 10 and 1 go to the mini stream,
        // 9000 to full sectors. The single byte also checks the singular "1 byte".
        std::size_t Size;
    } streams[] = {{root, L"Small", 10}, {inner, L"Large", 9000}, {inner, L"Tiny", 1}};
    for (const auto& named : streams) {
        IStream* stream = nullptr;
        ASSERT_TRUE(SUCCEEDED(named.In->CreateStream(named.Name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                     0, &stream)));
        const std::string bytes = Pattern(named.Size, 5);
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        stream->Release();
    }
    // The inner storage is committed and released before the root that contains it, and both
    // before the memory is read.
    inner->Commit(STGC_DEFAULT);
    inner->Release();
    root->Commit(STGC_DEFAULT);
    root->Release();
    STATSTG stat{};
    HGLOBAL held = nullptr;
    // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
    ASSERT_TRUE(SUCCEEDED(memory->Stat(&stat, STATFLAG_NONAME)));
    ASSERT_TRUE(SUCCEEDED(GetHGlobalFromILockBytes(memory, &held)));
    const auto* start = static_cast<const std::uint8_t*>(GlobalLock(held));
    // The length comes from Stat, as the memory block itself can be larger than the file in it.
    const TDecodedEntry entry = DecodeEntry("Embedded Object", TByteSpan(start, stat.cbSize.QuadPart));
    GlobalUnlock(held);
    memory->Release();
    OleUninitialize();
    SCOPED_TRACE(Described(entry));
    EXPECT_TRUE(entry.Warnings.empty());
    EXPECT_EQ(FieldValue(entry, "Storages"), "1");
    EXPECT_EQ(FieldValue(entry, "Streams"), "3");
    EXPECT_EQ(FieldValue(entry, "Small"), "10 bytes, in the mini stream");
    EXPECT_EQ(FieldValue(entry, "Inner"), "storage, class {00020906-0000-0000-C000-000000000046}");
    EXPECT_EQ(FieldValue(entry, "Inner/Large"), "9000 bytes");
    EXPECT_EQ(FieldValue(entry, "Inner/Tiny"), "1 byte, in the mini stream");
}
#endif

} // namespace
