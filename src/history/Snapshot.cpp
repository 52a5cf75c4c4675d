/*
 * Turns the descriptors of one clipboard into a snapshot, and later measures it, hashes it or
 * strips it of its bytes. TakeSnapshot first looks for a secrecy mark among all entries, then
 * copies each one's texts and size and points a span at its memory. Those spans own nothing: the
 * shared descriptors in Entries keep the memory alive, so no span may outlast them. State tells
 * HashSnapshot, Footprint and GiveUpBytes whether there are bytes to work on.
 */
#include "history/Snapshot.h"

#include "decode/DecodeSupport.h"
#include "export/Sha256.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

bool IsSecretEntry(const std::string& name, std::span<const std::uint8_t> bytes)
{
    // Windows names are not case-sensitive; X targets and MIME types are.
    if (EqualsIgnoringCase(name, "ExcludeClipboardContentFromMonitorProcessing"))
        return true;
    // The value is a 32-bit number, so four zero bytes mean no; a shorter block, even an empty
    // one, is not taken as a mark.
    if (EqualsIgnoringCase(name, "CanIncludeInClipboardHistory"))
        return bytes.size() >= 4 && std::all_of(bytes.begin(), bytes.begin() + 4, [](std::uint8_t b) { return b == 0; });
    if (name == "x-kde-passwordManagerHint") {
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Owners may end it with a newline or a NUL.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
            text.remove_suffix(1);
        return text == "secret";
    }
    return false;
}

namespace {

std::span<const std::uint8_t> BytesOf(TDropFormatInfo& entry)
{
    void* address = nullptr;
    std::int64_t size = 0;
    entry.GetContents(address, size);
    if (!address || size <= 0)
        return {};
    return {static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(size)};
}

} // namespace

bool IsSecretClipboard(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return IsSecretEntry(*entry); });
}

bool IsSecretEntry(TDropFormatInfo& entry) { return IsSecretEntry(entry.ExactName(), BytesOf(entry)); }

TSnapshot TakeSnapshot(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries, std::string owner,
                       std::chrono::system_clock::time_point time, TSnapshotHashes hashes)
{
    TSnapshot snapshot;
    snapshot.Time = time;
    snapshot.Owner = std::move(owner);
    const bool secret = IsSecretClipboard(entries);
    for (const auto& entry : entries) {
        TSnapshotRow row;
        row.Format = entry->FmtEtc();
        // The descriptor frees its target-device record when it is destroyed, and a row can
        // outlive it, so the copied pointer must not stay.
        row.Format.ptd = nullptr;
        row.Name = entry->ExactName();
        row.Tymed = entry->TymedString();
        row.Aspect = entry->AspectString();
        row.Failure = entry->FailureText();
        void* address = nullptr;
        std::int64_t size = 0;
        entry->GetContents(address, size);
        if (address && size > 0)
            row.Bytes = {static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(size)};
        row.Size = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
        snapshot.Rows.push_back(std::move(row));
    }
    // One marked entry empties the spans of every row, not just its own, and Entries is left
    // unfilled so the snapshot does not hold the descriptors. The sizes stay.
    if (secret) {
        for (TSnapshotRow& row : snapshot.Rows)
            row.Bytes = {};
        snapshot.State = TSnapshotBytes::Secret;
        return snapshot;
    }
    snapshot.Entries = entries;
    if (hashes == TSnapshotHashes::Now)
        HashSnapshot(snapshot);
    return snapshot;
}

void HashSnapshot(TSnapshot& snapshot)
{
    if (snapshot.State != TSnapshotBytes::Kept)
        return;
    // Works from the spans alone and does not lock the blocks again. A row that failed or was not
    // offered as global memory keeps an empty hash.
    for (TSnapshotRow& row : snapshot.Rows)
        if (row.Failure.empty() && (row.Format.tymed & TYMED_HGLOBAL))
            row.Sha256 = Sha256Hex(row.Bytes.data(), row.Bytes.size());
}

std::uint64_t TSnapshot::TotalSize() const
{
    std::uint64_t total = 0;
    for (const TSnapshotRow& row : Rows)
        total += row.Size;
    return total;
}

// THistory subtracts this before GiveUpBytes and adds it again after, so its running sum follows
// the change. Capacities are counted rather than lengths, as they are what the strings hold
// allocated.
std::uint64_t TSnapshot::Footprint() const
{
    std::uint64_t bytes = sizeof(TSnapshot) + Owner.capacity();
    for (const TSnapshotRow& row : Rows) {
        bytes += sizeof(TSnapshotRow) + row.Name.capacity() + row.Tymed.capacity() + row.Aspect.capacity() +
                 row.Failure.capacity() + row.Sha256.capacity();
        if (State == TSnapshotBytes::Kept)
            bytes += row.Bytes.size();
    }
    return bytes + Entries.capacity() * sizeof(Entries[0]);
}

void TSnapshot::GiveUpBytes()
{
    if (State != TSnapshotBytes::Kept)
        return;
    // The spans go first, as clearing Entries may free the memory they point at. shrink_to_fit
    // follows because Footprint counts the capacity, which clear alone leaves as it was.
    for (TSnapshotRow& row : Rows)
        row.Bytes = {};
    Entries.clear();
    Entries.shrink_to_fit();
    State = TSnapshotBytes::GivenUp;
}

std::string SnapshotTimeText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    const auto whole = duration_cast<seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - whole).count();
    std::time_t seconds = static_cast<std::time_t>(whole.count());
    // duration_cast rounds toward zero, so -1 ms splits into 0 s and -1 ms; this makes it -1 s and
    // 999 ms, written 1969-12-31T23:59:59.999Z.
    if (millis < 0) { // before 1970: the second below, plus a positive part
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}
