// Compound files (OLE structured storage): what a storage entry becomes once
// All Media copies it into memory, and what embedded objects and older
// office formats hold. Its directory is listed, each storage and stream by
// path with its size. The file is hostile: every sector is claimed by one
// chain at most, so a cycle, a shared sector, a size past the bytes or a
// sibling link seen twice is named and not followed, and the work stays
// proportional to the entry.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"
#include "decode/TextCodecs.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;
// Names whose entries are storages by nature, read even without the signature.
constexpr const char* kNames[] = {"Embedded Object"};

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSectors = 109; // the header's own part of the FAT's sector list
constexpr std::size_t kEntrySize = 128;
constexpr std::uint64_t kMiniSectorSize = 64;
constexpr std::uint64_t kMiniStreamCutoff = 4096;

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr std::uint8_t kStorageType = 1, kStreamType = 2, kRootType = 5;

// Storages nested deeper than this are named, not opened: the path would
// grow with every level a hostile file adds.
constexpr int kMaxDepth = 32;

struct TDirectoryEntry {
    std::uint64_t At = 0; // its record in the entry
    std::uint16_t NameLength = 0; // in bytes, its NUL included
    std::uint8_t Type = 0;
    std::uint32_t Left = kNoEntry, Right = kNoEntry, Child = kNoEntry;
    std::uint32_t Start = kEndOfChain;
    std::uint64_t Size = 0;
    bool ClassSet = false;
};

// Which sectors a chain has taken; a second claim is a cycle or a shared sector.
class TClaims {
public:
    explicit TClaims(std::uint64_t count) : FTaken(static_cast<std::size_t>(count), false) {}
    std::uint64_t Count() const { return FTaken.size(); }
    // False when the sector is past the end or already taken.
    bool Claim(std::uint64_t sector)
    {
        if (sector >= FTaken.size() || FTaken[static_cast<std::size_t>(sector)])
            return false;
        FTaken[static_cast<std::size_t>(sector)] = true;
        return true;
    }

private:
    std::vector<bool> FTaken;
};

// What following one chain found.
struct TChain {
    std::vector<std::uint32_t> Sectors; // kept only when asked for
    std::uint64_t Length = 0;
    std::string Fault; // empty when the chain ends where it should
};

// How many sectors of `unit` bytes hold `size` bytes, without overflowing.
std::uint64_t SectorsFor(std::uint64_t size, std::uint64_t unit) { return size / unit + (size % unit != 0); }

std::string ControlsEscaped(const std::string& name)
{
    std::string shown;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

class TCompoundFile {
public:
    TCompoundFile(TByteSpan bytes, TDecodedEntry& entry) : FBytes(bytes), FEntry(entry) {}

    void Read()
    {
        if (!ReadHeader() || !ReadFatSectors())
            return;
        if (!ReadDirectory())
            return;
        ReadMiniStream();
        ListTree();
    }

private:
    std::uint64_t SectorAt(std::uint64_t sector) const { return (sector + 1) * FSectorSize; }
    std::uint64_t PerSector() const { return FSectorSize / 4; }
    std::uint64_t Within(std::uint64_t offset) const { return std::min<std::uint64_t>(offset, FBytes.size()); }
    void Warn(std::uint64_t offset, std::string text) { AddWarning(FEntry, Within(offset), std::move(text)); }

    bool ReadHeader()
    {
        if (FBytes.size() < kHeaderSize) {
            Warn(FBytes.size(), "truncated: " + BytesText(FBytes.size()) + " where the 512-byte header is needed");
            return false;
        }
        if (!StartsWith(FBytes, kSignature)) {
            Warn(0, "no compound file signature (D0 CF 11 E0 A1 B1 1A E1)");
            return false;
        }
        std::uint16_t major = 0, byteOrder = 0, sectorShift = 0, miniShift = 0;
        std::uint32_t cutoff = 0;
        ReadLe16(FBytes, 26, major);
        ReadLe16(FBytes, 28, byteOrder);
        ReadLe16(FBytes, 30, sectorShift);
        ReadLe16(FBytes, 32, miniShift);
        ReadLe32(FBytes, 44, FFatCount);
        ReadLe32(FBytes, 48, FDirectoryStart);
        ReadLe32(FBytes, 56, cutoff);
        ReadLe32(FBytes, 60, FMiniFatStart);
        ReadLe32(FBytes, 64, FMiniFatCount);
        ReadLe32(FBytes, 68, FDifatStart);
        ReadLe32(FBytes, 72, FDifatCount);
        AddField(FEntry, "Version", std::to_string(major));
        if (byteOrder != 0xFFFE)
            Warn(28, "byte order mark " + HexText(byteOrder, 4) + " where 0xFFFE belongs");
        if (sectorShift != 9 && sectorShift != 12) {
            Warn(30, "sector shift " + std::to_string(sectorShift) + ": a compound file's sectors are 512 or 4096 bytes");
            return false;
        }
        FSectorSize = std::uint64_t{1} << sectorShift;
        AddField(FEntry, "Sector size", BytesText(FSectorSize));
        if ((major == 3 && sectorShift != 9) || (major == 4 && sectorShift != 12) || (major != 3 && major != 4))
            Warn(26, "version " + std::to_string(major) + " with " + BytesText(FSectorSize) + " sectors");
        if (miniShift != 6)
            Warn(32, "mini sector shift " + std::to_string(miniShift) + " where 6 belongs: read as 64-byte mini sectors");
        if (cutoff != kMiniStreamCutoff)
            Warn(56, "mini stream cutoff " + std::to_string(cutoff) + " where 4096 belongs: read as 4096");
        if (FBytes.size() <= FSectorSize) {
            Warn(FBytes.size(), "no sectors after the header");
            return false;
        }
        // A last sector cut short still counts: what it lacks shows where it is read.
        FClaims.emplace(SectorsFor(FBytes.size() - FSectorSize, FSectorSize));
        return true;
    }

    // The FAT's own sectors, from the header and then the DIFAT's chain.
    bool ReadFatSectors()
    {
        const std::uint64_t sectors = FClaims->Count();
        std::uint64_t wanted = FFatCount;
        if (wanted > sectors) {
            Warn(44, "the header counts " + std::to_string(FFatCount) + " FAT sectors; the entry holds " +
                         std::to_string(sectors) + " sectors");
            wanted = sectors;
        }
        auto take = [&](std::uint32_t sector, std::uint64_t at) {
            if (!FClaims->Claim(sector)) {
                Warn(at, "FAT sector " + std::to_string(FFatSectors.size()) + " is sector " + std::to_string(sector) +
                             (sector < sectors ? ", already taken" : ", past the end of the entry"));
                sector = kNoEntry; // its part of the FAT reads as broken
            }
            FFatSectors.push_back(sector);
        };
        for (std::size_t i = 0; i < kHeaderFatSectors && FFatSectors.size() < wanted; ++i) {
            std::uint32_t sector = 0;
            ReadLe32(FBytes, 76 + 4 * i, sector);
            take(sector, 76 + 4 * i);
        }
        std::uint32_t difat = FDifatStart;
        for (std::uint32_t read = 0; FFatSectors.size() < wanted; ++read) {
            if (read >= FDifatCount || !FClaims->Claim(difat)) {
                Warn(read == 0 ? 68 : SectorAt(difat), "the FAT's sector list ends after " +
                                                           std::to_string(FFatSectors.size()) + " of " +
                                                           std::to_string(wanted) + " sectors");
                break;
            }
            for (std::uint64_t i = 0; i + 1 < PerSector() && FFatSectors.size() < wanted; ++i) {
                std::uint32_t sector = kNoEntry;
                ReadLe32(FBytes, SectorAt(difat) + 4 * i, sector);
                take(sector, SectorAt(difat) + 4 * i);
            }
            if (!ReadLe32(FBytes, SectorAt(difat) + FSectorSize - 4, difat))
                difat = kNoEntry;
        }
        return !FFatSectors.empty() || Fail(44, "no FAT: no sector can be followed");
    }

    bool Fail(std::uint64_t at, std::string text)
    {
        Warn(at, std::move(text));
        return false;
    }

    // The FAT's entry for a sector; false where the FAT cannot say.
    bool FatNext(std::uint64_t sector, std::uint32_t& next) const
    {
        const std::uint64_t fatSector = sector / PerSector();
        return fatSector < FFatSectors.size() && FFatSectors[fatSector] != kNoEntry &&
               ReadLe32(FBytes, SectorAt(FFatSectors[fatSector]) + sector % PerSector() * 4, next);
    }

    bool MiniFatNext(std::uint64_t sector, std::uint32_t& next) const
    {
        const std::uint64_t fatSector = sector / PerSector();
        return fatSector < FMiniFat.size() &&
               ReadLe32(FBytes, SectorAt(FMiniFat[fatSector]) + sector % PerSector() * 4, next);
    }

    // Follows a chain from start for at most `length` sectors (all of it
    // when none is known), each claimed in `claims`.
    template <typename TNext>
    static TChain Follow(std::uint32_t start, std::optional<std::uint64_t> length, TClaims& claims, TNext next,
                         bool keep, const char* unit)
    {
        TChain chain;
        std::uint32_t sector = start, last = start;
        while (!length || chain.Length < *length) {
            if (sector == kEndOfChain) {
                if (length)
                    chain.Fault = "its chain ends after " + std::to_string(chain.Length) + " " + unit + "s of " +
                                  std::to_string(*length);
                return chain;
            }
            if (sector > kLastRegularSector || sector >= claims.Count()) {
                chain.Fault = "its chain meets " + std::string(unit) + " " + HexText(sector, 8) + ", " +
                              (sector > kLastRegularSector ? "a marker, not a sector" : "past the end");
                return chain;
            }
            if (!claims.Claim(sector)) {
                chain.Fault = "its chain comes back to " + std::string(unit) + " " + std::to_string(sector) +
                              ", taken already (a cycle, or shared with another chain)";
                return chain;
            }
            if (keep)
                chain.Sectors.push_back(sector);
            ++chain.Length;
            last = sector;
            if (!next(sector, sector)) {
                chain.Fault = "the allocation table has no entry for " + std::string(unit) + " " + std::to_string(last);
                return chain;
            }
        }
        if (sector != kEndOfChain)
            chain.Fault = "its chain runs on past the " + std::to_string(*length) + " " + unit + "s its size needs";
        return chain;
    }

    TChain FollowSectors(std::uint32_t start, std::optional<std::uint64_t> length, bool keep)
    {
        return Follow(start, length, *FClaims, [this](std::uint64_t s, std::uint32_t& n) { return FatNext(s, n); },
                      keep, "sector");
    }

    bool ReadDirectory()
    {
        TChain chain = FollowSectors(FDirectoryStart, std::nullopt, true);
        if (!chain.Fault.empty())
            Warn(48, "the directory: " + chain.Fault);
        FDirectory = std::move(chain.Sectors);
        FEntryCount = FDirectory.size() * (FSectorSize / kEntrySize);
        FSeen.assign(static_cast<std::size_t>(FEntryCount), false);
        TDirectoryEntry root;
        if (!Entry(0, root) || root.Type != kRootType)
            return Fail(48, "no root storage where the directory begins");
        FRoot = root;
        if (root.ClassSet)
            AddField(FEntry, "Class", GuidText(FBytes, static_cast<std::size_t>(root.At) + 80));
        return true;
    }

    // The directory entry with that number; false when it is past the
    // directory or the entry.
    bool Entry(std::uint64_t id, TDirectoryEntry& entry)
    {
        const std::uint64_t perSector = FSectorSize / kEntrySize;
        if (id >= FEntryCount)
            return false;
        entry.At = SectorAt(FDirectory[id / perSector]) + id % perSector * kEntrySize;
        if (entry.At + kEntrySize > FBytes.size())
            return false;
        const TByteSpan record = FBytes.subspan(static_cast<std::size_t>(entry.At), kEntrySize);
        std::uint32_t sizeLow = 0, sizeHigh = 0;
        ReadLe16(record, 64, entry.NameLength);
        entry.Type = record[66];
        ReadLe32(record, 68, entry.Left);
        ReadLe32(record, 72, entry.Right);
        ReadLe32(record, 76, entry.Child);
        entry.ClassSet = std::any_of(record.begin() + 80, record.begin() + 96, [](std::uint8_t b) { return b != 0; });
        ReadLe32(record, 116, entry.Start);
        ReadLe32(record, 120, sizeLow);
        ReadLe32(record, 124, sizeHigh);
        // Version 3 files may leave anything in the size's high half.
        entry.Size = FSectorSize == 512 ? sizeLow : std::uint64_t{sizeHigh} << 32 | sizeLow;
        return true;
    }

    // Decoded once, as the entry is listed: its faults are warned once.
    std::string NameOf(const TDirectoryEntry& entry)
    {
        std::size_t units = std::min<std::size_t>(entry.NameLength / 2, 32);
        const TByteSpan record = FBytes.subspan(static_cast<std::size_t>(entry.At), kEntrySize);
        if (units > 0 && record[units * 2 - 2] == 0 && record[units * 2 - 1] == 0)
            --units; // the length counts the terminating NUL
        std::string name;
        AppendDecodedText(record.first(units * 2), TTextEncoding::Utf16LE, entry.At, FEntry, name);
        return name.empty() ? "(no name)" : ControlsEscaped(name);
    }

    // The root's chain holds the mini stream; the mini FAT says how its
    // 64-byte sectors chain.
    void ReadMiniStream()
    {
        TChain fat = FollowSectors(FMiniFatStart, FMiniFatCount, true);
        if (FMiniFatCount && !fat.Fault.empty())
            Warn(60, "the mini FAT: " + fat.Fault);
        FMiniFat = std::move(fat.Sectors);
        if (FRoot.Size) {
            TChain container = FollowSectors(FRoot.Start, SectorsFor(FRoot.Size, FSectorSize), true);
            if (!container.Fault.empty())
                Warn(FRoot.At + 116, "the mini stream: " + container.Fault);
            FMiniStream = std::move(container.Sectors);
        }
        const std::uint64_t held = std::min<std::uint64_t>(FRoot.Size, FMiniStream.size() * FSectorSize);
        FMiniClaims.emplace(std::min<std::uint64_t>(SectorsFor(held, kMiniSectorSize), FMiniFat.size() * PerSector()));
    }

    void ListTree()
    {
        FSeen[0] = true;
        ListChildren(FRoot, "", 1);
        AddField(FEntry, "Storages", std::to_string(FStorages));
        AddField(FEntry, "Streams", std::to_string(FStreams));
        std::uint64_t unreached = 0;
        for (std::uint64_t id = 1; id < FEntryCount; ++id) {
            TDirectoryEntry entry;
            if (!FSeen[static_cast<std::size_t>(id)] && Entry(id, entry) && entry.Type != 0)
                ++unreached;
        }
        if (unreached)
            AddField(FEntry, "Not in the tree", std::to_string(unreached) + " entries no storage links to");
        for (auto& field : FListed)
            FEntry.Fields.push_back(std::move(field));
        if (FNotListed)
            AddField(FEntry, "Not listed", std::to_string(FNotListed) + " more storages and streams");
    }

    // A storage's children, in the order of their sibling tree.
    void ListChildren(const TDirectoryEntry& storage, const std::string& path, int depth)
    {
        // Numbers, not entries: a hostile tree leans all one way.
        std::vector<std::uint32_t> pending;
        std::uint32_t next = storage.Child;
        std::uint64_t linkAt = storage.At + 76;
        for (;;) {
            while (next != kNoEntry) {
                TDirectoryEntry child;
                if (!Linked(next, linkAt, child))
                    break;
                pending.push_back(next);
                linkAt = child.At + 68;
                next = child.Left;
            }
            if (pending.empty())
                return;
            TDirectoryEntry shown;
            Entry(pending.back(), shown); // read once already: it is there
            pending.pop_back();
            next = shown.Right;
            linkAt = shown.At + 72;
            Show(shown, path, depth);
        }
    }

    // Follows one link to an entry not yet seen.
    bool Linked(std::uint32_t id, std::uint64_t linkAt, TDirectoryEntry& entry)
    {
        if (!Entry(id, entry)) {
            Warn(linkAt, "a link to directory entry " + std::to_string(id) + ", past the directory");
            return false;
        }
        if (FSeen[id]) {
            Warn(linkAt, "a link back to directory entry " + std::to_string(id) + ", listed already: not followed");
            return false;
        }
        FSeen[id] = true;
        if (entry.Type != kStorageType && entry.Type != kStreamType) {
            Warn(entry.At + 66, "directory entry " + std::to_string(id) + " is linked but of type " +
                                    std::to_string(entry.Type) + ", neither storage nor stream");
            return false;
        }
        return true;
    }

    void Show(const TDirectoryEntry& entry, const std::string& parent, int depth)
    {
        const std::string path = parent + NameOf(entry);
        if (entry.Type == kStorageType) {
            ++FStorages;
            List(path, "storage" + (entry.ClassSet ? ", class " + GuidText(FBytes, entry.At + 80) : std::string()),
                 entry.At);
            if (depth < kMaxDepth)
                ListChildren(entry, path + "/", depth + 1);
            else if (entry.Child != kNoEntry)
                Warn(entry.At + 76, path + ": nested " + std::to_string(kMaxDepth) + " deep, its entries not listed");
            return;
        }
        ++FStreams;
        const bool mini = entry.Size < kMiniStreamCutoff;
        std::uint64_t dataAt = entry.At;
        if (entry.Size) {
            TChain chain = mini ? FollowMini(entry) : FollowSectors(entry.Start, SectorsFor(entry.Size, FSectorSize), false);
            if (!chain.Fault.empty())
                Warn(entry.At + 116, path + ": " + chain.Fault);
            if (chain.Length)
                dataAt = mini ? MiniSectorAt(entry.Start) : SectorAt(entry.Start);
        }
        List(path, BytesText(entry.Size) + (mini && entry.Size ? ", in the mini stream" : ""), dataAt);
    }

    TChain FollowMini(const TDirectoryEntry& entry)
    {
        return Follow(entry.Start, SectorsFor(entry.Size, kMiniSectorSize), *FMiniClaims,
                      [this](std::uint64_t s, std::uint32_t& n) { return MiniFatNext(s, n); }, false, "mini sector");
    }

    // Where a mini sector's bytes lie in the entry (a claimed one lies in the mini stream).
    std::uint64_t MiniSectorAt(std::uint64_t sector) const
    {
        const std::uint64_t at = sector * kMiniSectorSize;
        return SectorAt(FMiniStream[at / FSectorSize]) + at % FSectorSize;
    }

    void List(const std::string& path, std::string value, std::uint64_t at)
    {
        if (FListed.size() < kDecodedItemLimit)
            FListed.push_back({path, std::move(value), Within(at)});
        else
            ++FNotListed;
    }

    TByteSpan FBytes;
    TDecodedEntry& FEntry;
    std::uint64_t FSectorSize = 512;
    std::uint32_t FFatCount = 0, FDirectoryStart = 0, FMiniFatStart = 0, FMiniFatCount = 0, FDifatStart = 0,
                  FDifatCount = 0;
    std::optional<TClaims> FClaims;
    std::optional<TClaims> FMiniClaims;
    std::vector<std::uint32_t> FFatSectors; // kNoEntry for one that could not be read
    std::vector<std::uint32_t> FDirectory;
    std::vector<std::uint32_t> FMiniFat;
    std::vector<std::uint32_t> FMiniStream;
    std::uint64_t FEntryCount = 0;
    std::vector<bool> FSeen;
    TDirectoryEntry FRoot;
    std::vector<TDecodedField> FListed;
    std::uint64_t FNotListed = 0;
    std::uint64_t FStorages = 0, FStreams = 0;
};

} // namespace

std::vector<std::string> CompoundFileNames() { return {std::begin(kNames), std::end(kNames)}; }

bool IsCompoundFileName(std::string_view formatName) { return NamedIn(kNames, formatName); }

bool IsCompoundFile(TByteSpan bytes) { return StartsWith(bytes, kSignature); }

TDecodedEntry DecodeCompoundFile(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Compound file (OLE structured storage)";
    AddField(entry, "Size", BytesText(bytes.size()));
    TCompoundFile(bytes, entry).Read();
    return entry;
}
