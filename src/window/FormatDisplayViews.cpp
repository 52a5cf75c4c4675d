#include "window/FormatDisplayViews.h"

#include "bc/BcHexViewer.h"
#include "decode/DecodedViewCore.h"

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
    if (!FDecodedView)
        return;
    const std::string replyType = entry && entry->WireType() ? entry->WireType()->Type : std::string();
    FDecodedView->Follow(std::move(entry), formatName, bytes, failure, replyType);
}
