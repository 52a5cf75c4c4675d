/*
 * Turns live entries into self-contained records, keeping the first of each exact name.
 */
#include "export/EntryReplay.h"

#include "export/EntryExport.h"
#include "inspect/DropFormatInfo.h"

#include <set>
#include <string>

TSavedEntry ReplayEntry(TDropFormatInfo& entry)
{
    TSavedEntry replayed;
    replayed.Name = entry.ExactName();
    replayed.Media = entry.TymedString();
    replayed.Aspect = entry.AspectString();
    replayed.Wire = entry.WireType();
    replayed.Error = entry.FailureText();
    // Copied, because EntryBytes returns only a view of the block the entry holds.
    replayed.Bytes = std::string(EntryBytes(entry));
    replayed.Size = replayed.Bytes.size();
    return replayed;
}

std::vector<TSavedEntry> ReplayEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& entries)
{
    std::vector<TSavedEntry> replayed;
    std::set<std::string> names;
    for (const auto& entry : entries) {
        TSavedEntry one = ReplayEntry(*entry);
        // The insert fails for a name already seen, and that record is dropped.
        if (names.insert(one.Name).second)
            replayed.push_back(std::move(one));
    }
    return replayed;
}
