// The decoded view without its widgets: which entry it follows, when it
// decodes and what it shows for each result. A shell paints
// what the core hands its painter and tells it when the window shows or hides.
#pragma once

#include "decode/DecodeWorker.h"
#include "decode/DecodedEntryText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Calls made on the window's thread.
class IDecodedViewPainter {
public:
    virtual ~IDecodedViewPainter() = default;
    virtual void ShowCaption(const std::string& caption) = 0;
    // Replaces the text and takes away any picture.
    virtual void ShowText(const std::string& text) = 0;
    virtual void AppendText(const std::string& text) = 0;
    // `pixels` is the shell's own pixel type, made by its IPixelReader.
    virtual void ShowPixels(std::unique_ptr<TDecodedPixels> pixels) = 0;
};

class TDecodedViewCore {
public:
    // `resultsWaiting` runs on the worker thread; the shell answers it by
    // calling TakeResults on the window's thread.
    TDecodedViewCore(IDecodedViewPainter& painter, IPixelReader& reader, std::function<void()> resultsWaiting);

    // The entry displayed now; `owner` keeps its bytes valid. A null owner:
    // nothing is displayed. failure: why the entry has no bytes. replyType:
    // the type an X owner named the bytes by, when known. lead: how the
    // entry was read (the medium All Media mode read it from, its time),
    // shown first.
    void Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                const std::string& failure = {}, const std::string& replyType = {},
                std::vector<TDecodedField> lead = {});
    // Shown above the decoded text until another entry is followed: that
    // the entry is no longer listed, and where it came from.
    void SetNote(const std::string& note);
    // A hidden view decodes nothing; shown, it catches up.
    void SetVisible(bool visible);
    void TakeResults();
    // The user chose a line of the shown text (from 0): one that points into
    // the bytes (a warning, an offset, a fragment) hands its offset on.
    void ChooseLine(std::size_t line);
    void OnOffsetChosen(std::function<void(std::uint64_t offset)> chosen) { FOffsetChosen = std::move(chosen); }

private:
    void DecodeIfNeeded();
    std::string WithNote(const std::string& text) const;

    IDecodedViewPainter& FPainter;
    std::shared_ptr<const void> FOwner;
    std::string FFormatName;
    std::vector<TDecodedField> FLead;
    std::string FFailure;
    std::string FNote;
    std::string FReplyType;
    TByteSpan FBytes;
    std::vector<TLineTarget> FTargets; // of the text shown
    std::size_t FTargetShift = 0;      // lines of the note above that text
    std::function<void(std::uint64_t)> FOffsetChosen;
    bool FVisible = false;
    bool FDecoded = true; // the shown text is the current entry's
    TDecodeWorker FWorker; // last: its thread stops before the rest goes
};
