#include "window/DragEntries.h"

#include "export/EntryReplay.h"
#include "inspect/DropFormatInfo.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

bool HasBytes(const TDropFormatInfo& entry)
{
    // tymed is a set of flags, so the global memory bit is tested by itself; other media may be
    // offered beside it.
    return (entry.FmtEtc().tymed & TYMED_HGLOBAL) != 0 && entry.FailureText().empty();
}

} // namespace

std::vector<TSavedEntry> ChooseDragEntries(const std::vector<std::shared_ptr<TDropFormatInfo>>& listed,
                                           const std::vector<TDropFormatInfo*>& selected, TDropFormatInfo* displayed)
{
    std::vector<TDropFormatInfo*> chosen;
    for (const auto& entry : listed)
        if (std::find(selected.begin(), selected.end(), entry.get()) != selected.end())
            chosen.push_back(entry.get());
    // The entry on show may have outlived its row; its descriptor is held
    // by the window, so it is still there to give.
    if (selected.empty() && displayed)
        chosen.push_back(displayed);
    std::vector<TSavedEntry> entries;
    std::set<std::string> names;
    for (TDropFormatInfo* entry : chosen) {
        if (!HasBytes(*entry))
            continue;
        TSavedEntry dragged = ReplayEntry(*entry);
        if (names.insert(dragged.Name).second)
            entries.push_back(std::move(dragged));
    }
    return entries;
}
