/*
 * Passes the entry on show to two views that are handed over separately, so each call first checks
 * that its view exists. Bytes go to the hex view as address and size, while the decoded view gets
 * the entry itself with lines about where it came from. An offset chosen in the decoded view comes
 * back through a callback that moves the hex view.
 */
#include "window/FormatDisplayViews.h"

#include "bc/BcHexViewer.h"
#include "decode/DecodedViewCore.h"
#include "inspect/FetchedVirtualFiles.h"
#include "inspect/FormatRow.h"

void TFormatDisplayViews::ShowBytes(const void* address, std::int64_t size)
{
    if (!FHexView)
        return;
    FHexView->SetAddress(address);
    FHexView->SetDataSize(size);
}

void TFormatDisplayViews::EntryShown(std::shared_ptr<TDropFormatInfo> entry, const std::string& formatName,
                                     std::span<const std::uint8_t> bytes, const std::string& failure,
                                     std::span<const std::shared_ptr<TDropFormatInfo>> listed)
{
    // Clears the note of the previous entry, even when there is no decoded view yet.
    ShowHexViewNote({});
    if (!FDecodedView)
        return;
    const std::string replyType = entry && entry->WireType() ? entry->WireType()->Type : std::string();
    std::vector<TDecodedField> lead;
    if (const std::string readFrom = entry ? ReadFromText(*entry) : std::string(); !readFrom.empty())
        lead.push_back({"Read from", readFrom});
    if (const std::string took = entry ? TookText(*entry) : std::string(); !took.empty())
        lead.push_back({"Took", took});
    for (TFetchedFileLine& line : entry ? FetchedVirtualFiles(listed, *entry) : std::vector<TFetchedFileLine>())
        lead.push_back({std::move(line.Name), std::move(line.Value)});
    // The entry is moved away here, so whatever is read from it has to be gathered above.
    FDecodedView->Follow(std::move(entry), formatName, bytes, failure, replyType, std::move(lead));
}

void TFormatDisplayViews::EntryNote(const std::string& note)
{
    if (FDecodedView)
        FDecodedView->SetNote(note);
    ShowHexViewNote(note);
}

void TFormatDisplayViews::FollowEntriesIn(TDecodedViewCore& decodedView)
{
    FDecodedView = &decodedView;
    // FHexView is looked up at each call, so the hex view may be handed over after the decoded
    // view.
    decodedView.OnOffsetChosen([this](std::uint64_t offset) {
        if (FHexView)
            FHexView->ShowOffset(offset);
    });
}
