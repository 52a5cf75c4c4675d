// Turns one data object into the ordered descriptor list and the rows of
// the format list.
#pragma once

#include "inspect/DropFormatInfo.h"
#include "inspect/FormatRow.h"

#include "ole/ComRef.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// What a list is loaded from: a data object, and where they were made
// already (on a reader's thread, so that 100,000 entries cost the window
// only taking them over) the descriptors and rows of its entries.
struct TListedEntries {
    // The object alone: its entries are described as the list loads it.
    TListedEntries(IDataObject* source = nullptr);

    TComRef<IDataObject> Source;
    bool Described = false;
    std::vector<std::shared_ptr<TDropFormatInfo>> Formats;
    std::vector<TFormatRow> Rows; // each holding its descriptor as its data
    std::size_t Waiting = 0;      // descriptors still waiting for their bytes
};

// The descriptors and rows of dataObj's entries, on any thread.
// Raises the assertion failure (Main, 249) when there is no enumerator.
TListedEntries DescribeEntries(IDataObject* dataObj);

// What the inspection needs of a format list control.
class IFormatRows {
public:
    virtual void ClearRows() = 0;
    virtual void AppendRow(const TFormatRow& row) = 0;
    // Rows made elsewhere, appended in one go.
    virtual void AppendRows(std::vector<TFormatRow> rows)
    {
        for (const TFormatRow& row : rows)
            AppendRow(row);
    }
    // The row at index, listed before, now says row: its entry's bytes came
    // after it was listed. Only a list that shows reads under way needs it.
    virtual void ReplaceRow(std::size_t /*index*/, const TFormatRow& /*row*/) {}

protected:
    ~IFormatRows() = default;
};

class TFormatInspection {
public:
    explicit TFormatInspection(IFormatRows& rows) : FRows(rows) {}

    // Removes the rows, then the descriptors. A descriptor that someone
    // still shares (the one on display) outlives this; the rest are freed
    // with their memory.
    void clear();

    // Replaces the rows with the entries of dataObj (which may be null).
    // Raises the assertion failure (Main, 249) when there is no enumerator.
    void LoadDataObject(IDataObject* dataObj);
    // The same, taking over what was described already, when it was.
    void LoadListed(TListedEntries listed);

    // Replaces the rows with descriptors already read, listed as a data
    // object's are: what a kept snapshot shows.
    void LoadEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries);

    const std::vector<std::shared_ptr<TDropFormatInfo>>& DropFormats() const { return FDropFormats; }

    // The data object the rows were loaded from, while some of its entries
    // are still waiting; null otherwise.
    IDataObject* Source() const { return FSource.Get(); }
    // The waiting entry at index of Source has settled: its descriptor is
    // made anew from it and its row replaced. Returns the new descriptor;
    // null when that row is not waiting.
    std::shared_ptr<TDropFormatInfo> Refetch(std::size_t index);
    // The rows still waiting say for how long: the first 4,096 of them.
    void RefreshWaiting(std::chrono::seconds waited);

    // A row's descriptor as a shared reference, so that a display can keep
    // its memory valid after the rows are gone; null if it is not listed.
    std::shared_ptr<TDropFormatInfo> Share(const TDropFormatInfo* data) const;

private:
    void Append(std::shared_ptr<TDropFormatInfo> info);

    IFormatRows& FRows;
    std::vector<std::shared_ptr<TDropFormatInfo>> FDropFormats;
    TComRef<IDataObject> FSource;
    std::size_t FWaitingCount = 0;
};
