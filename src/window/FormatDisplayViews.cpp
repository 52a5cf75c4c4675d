#include "window/FormatDisplayViews.h"

#include "bc/BcHexViewer.h"
#include "decode/DecodedViewCore.h"
#include "inspect/FormatRow.h"

void TFormatDisplayViews::ShowBytes(const void* address, std::int64_t size)
{
    if (!FHexView)
        return;
    FHexView->SetAddress(address);
    FHexView->SetDataSize(size);
}

void TFormatDisplayViews::EntryShown(std::shared_ptr<TDropFormatInfo> entry, const std::string& formatName,
                                     std::span<const std::uint8_t> bytes, const std::string& failure)
{
    ShowHexViewNote({});
    if (!FDecodedView)
        return;
    const std::string replyType = entry && entry->WireType() ? entry->WireType()->Type : std::string();
    const std::string readFrom = entry ? ReadFromText(*entry) : std::string();
    FDecodedView->Follow(std::move(entry), formatName, bytes, failure, replyType, readFrom);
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
    decodedView.OnOffsetChosen([this](std::uint64_t offset) {
        if (FHexView)
            FHexView->ShowOffset(offset);
    });
}
