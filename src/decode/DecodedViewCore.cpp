/*
 * Keeps the view in step with the entry it follows. Follow, SetNote and SetVisible change the
 * state and then call DecodeIfNeeded, which shows a placeholder and hands the entry to the worker.
 * Once the worker reports results, TakeResults paints them and stores the line targets that
 * ChooseLine looks up.
 */
#include "decode/DecodedViewCore.h"

#include "decode/DecodedEntryText.h"

#include <algorithm>

TDecodedViewCore::TDecodedViewCore(IDecodedViewPainter& painter, IPixelReader& reader,
                                   std::function<void()> resultsWaiting)
    : FPainter(painter), FWorker(reader, std::move(resultsWaiting))
{
    FPainter.ShowCaption(DecodedViewCaption(""));
    FPainter.ShowText(NothingDisplayedText());
}

void TDecodedViewCore::Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                              const std::string& failure, const std::string& replyType,
                              std::vector<TDecodedField> lead)
{
    FLead = std::move(lead);
    FOwner = std::move(owner);
    FFormatName = formatName;
    FFailure = failure;
    // A note belongs to one entry, so SetNote has to be called after Follow, not before.
    FNote.clear();
    FReplyType = replyType;
    FBytes = bytes;
    FDecoded = false;
    // A decoding still under way must not paint an entry no longer on show.
    if (!FOwner)
        FWorker.Forget();
    DecodeIfNeeded();
}

void TDecodedViewCore::SetNote(const std::string& note)
{
    if (note == FNote)
        return;
    FNote = note;
    // The decoded entry is not kept after painting, so a changed note means decoding again to
    // rebuild the text beneath it.
    FDecoded = false;
    DecodeIfNeeded();
}

std::string TDecodedViewCore::WithNote(const std::string& text) const
{
    return FNote.empty() ? text : FNote + "\n\n" + text;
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
    // Set when the request is handed over, not when its result arrives, so showing the window
    // again meanwhile does not start a second decoding.
    FDecoded = true;
    // Until the result arrives the placeholder is on show, and no line of it may lead to a byte of
    // the entry.
    FTargets.clear();
    if (!FOwner) {
        FPainter.ShowCaption(DecodedViewCaption(""));
        FPainter.ShowText(NothingDisplayedText());
        return;
    }
    FPainter.ShowCaption(DecodedViewCaption(FFormatName));
    FPainter.ShowText(WithNote(DecodingText(FFormatName)));
    FWorker.Decode(FOwner, FFormatName, FBytes, FFailure, FReplyType, FLead);
}

void TDecodedViewCore::TakeResults()
{
    // The entry's result comes before its pixels, and that order matters because ShowText takes
    // away any picture.
    for (TDecodeResult& result : FWorker.Take()) {
        if (result.Entry) {
            FTargets = DecodedEntryTargets(*result.Entry);
            // The note, when there is one, comes first: the lines that point into the bytes move down.
            FTargetShift = FNote.empty() ? 0 : static_cast<std::size_t>(std::count(FNote.begin(), FNote.end(), '\n')) + 2;
            FPainter.ShowText(WithNote(DecodedEntryText(*result.Entry)));
        }
        if (result.Pixels)
            FPainter.ShowPixels(std::move(result.Pixels));
        else if (!result.PixelError.empty())
            FPainter.AppendText("\n\nThe image readers could not decode the pixels: " + result.PixelError);
    }
}

void TDecodedViewCore::ChooseLine(std::size_t line)
{
    if (line < FTargetShift)
        return;
    line -= FTargetShift;
    auto target = std::find_if(FTargets.begin(), FTargets.end(), [line](const TLineTarget& t) { return t.Line == line; });
    // Calling an empty std::function would throw, so a choice made before OnOffsetChosen has set a
    // handler is ignored.
    if (target != FTargets.end() && FOffsetChosen)
        FOffsetChosen(target->Offset);
}
