#include "decode/DecodedViewCore.h"

#include "decode/DecodedEntryText.h"

#include <algorithm>

TViewRect DecodedViewPlace(const TViewRect& mainFrame, const TViewRect& viewFrame, const TViewRect& available)
{
    TViewRect place = viewFrame;
    place.Left = mainFrame.Right();
    if (place.Right() > available.Right() && mainFrame.Left - viewFrame.Width >= available.Left)
        place.Left = mainFrame.Left - viewFrame.Width;
    place.Top = mainFrame.Top;
    // Moved in from the right and bottom first, so a view larger than the
    // area keeps its caption and its left edge on the screen.
    place.Left = std::max(std::min(place.Left, available.Right() - place.Width), available.Left);
    place.Top = std::max(std::min(place.Top, available.Bottom() - place.Height), available.Top);
    return place;
}

TDecodedViewCore::TDecodedViewCore(IDecodedViewPainter& painter, IPixelReader& reader,
                                   std::function<void()> resultsWaiting)
    : FPainter(painter), FWorker(reader, std::move(resultsWaiting))
{
    FPainter.ShowCaption(DecodedViewCaption(""));
    FPainter.ShowText(NothingDisplayedText());
}

void TDecodedViewCore::Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                              const std::string& failure, const std::string& replyType)
{
    FOwner = std::move(owner);
    FFormatName = formatName;
    FFailure = failure;
    FReplyType = replyType;
    FBytes = bytes;
    FDecoded = false;
    // A decoding still under way must not paint an entry no longer on show.
    if (!FOwner)
        FWorker.Forget();
    DecodeIfNeeded();
}

void TDecodedViewCore::SetVisible(bool visible)
{
    FVisible = visible;
    DecodeIfNeeded();
}

void TDecodedViewCore::DecodeIfNeeded()
{
    if (!FVisible || FDecoded)
        return;
    FDecoded = true;
    if (!FOwner) {
        FPainter.ShowCaption(DecodedViewCaption(""));
        FPainter.ShowText(NothingDisplayedText());
        return;
    }
    FPainter.ShowCaption(DecodedViewCaption(FFormatName));
    FPainter.ShowText(DecodingText(FFormatName));
    FWorker.Decode(FOwner, FFormatName, FBytes, FFailure, FReplyType);
}

void TDecodedViewCore::TakeResults()
{
    for (TDecodeResult& result : FWorker.Take()) {
        if (result.Entry)
            FPainter.ShowText(DecodedEntryText(*result.Entry));
        if (result.Pixels)
            FPainter.ShowPixels(std::move(result.Pixels));
        else if (!result.PixelError.empty())
            FPainter.AppendText("\n\nThe image readers could not decode the pixels: " + result.PixelError);
    }
}
