// One clipboard (or drop) as the history keeps it: when, whose, every row,
// and while the budget allows, the bytes themselves. The bytes are the very
// descriptors the list was filled from, shared rather than copied, so the
// newest snapshot costs nothing beyond what the list already holds.
#pragma once

#include "inspect/DropFormatInfo.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class TSnapshotBytes {
    Kept,     // every row's bytes and hash
    GivenUp,  // the budget took the bytes; rows and hashes remain
    Secret,   // the owner marked the clipboard secret: rows and sizes only
};

struct TSnapshotRow {
    // As offered, without its target device; a registered number is not
    // held, so Name says what it was.
    FORMATETC Format{};
    std::string Name; // exact (TDropFormatInfo::ExactName)
    std::string Tymed;
    std::string Aspect;
    std::uint64_t Size = 0;
    std::string Failure; // why the entry had no bytes when it was read
    std::string Sha256;  // empty when there were no bytes, or they are secret
    // Valid while the snapshot keeps its bytes; empty after.
    std::span<const std::uint8_t> Bytes;
};

struct TSnapshot {
    std::chrono::system_clock::time_point Time;
    std::string Owner; // as the list's tooltip names the program
    std::vector<TSnapshotRow> Rows;
    // Holds the rows' bytes; empty unless State is Kept.
    std::vector<std::shared_ptr<TDropFormatInfo>> Entries;
    TSnapshotBytes State = TSnapshotBytes::Kept;

    std::uint64_t TotalSize() const;
    // What keeping it costs: the bytes while kept, and the rows themselves.
    std::uint64_t Footprint() const;
    void GiveUpBytes();
};

// How TakeSnapshot treats the bytes' hashes.
enum class TSnapshotHashes { Now, Later };

// A snapshot of entries just inspected. A clipboard its owner marked as not
// for monitors or history keeps no bytes and no hashes. Later: the hashes
// are left to HashSnapshot, which reads nothing but the kept bytes. Both
// only read the entries, so they may run on another thread while the
// entries are in use.
TSnapshot TakeSnapshot(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, std::string owner,
                       std::chrono::system_clock::time_point time,
                       TSnapshotHashes hashes = TSnapshotHashes::Now);
void HashSnapshot(TSnapshot& snapshot);

// The owner's request to keep the clipboard out of monitors and histories:
// Windows' ExcludeClipboardContentFromMonitorProcessing (by its presence) or
// CanIncludeInClipboardHistory holding 0; KDE's x-kde-passwordManagerHint
// holding "secret".
bool IsSecretEntry(const std::string& name, std::span<const std::uint8_t> bytes);
// The same of a descriptor, by its ExactName and its bytes.
bool IsSecretEntry(TDropFormatInfo& entry);
// True when one of the entries marks the clipboard secret.
bool IsSecretClipboard(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries);

// UTC, to the millisecond: 2026-12-16T18:02:20.123Z.
std::string SnapshotTimeText(std::chrono::system_clock::time_point time);
