// The decoded view without its widgets: which entry it follows, when it
// decodes, what it shows for each result, and where it opens. A shell paints
// what the core hands its painter and tells it when the window shows or hides.
#pragma once

#include "decode/DecodeWorker.h"

#include <functional>
#include <memory>
#include <string>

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

struct TViewRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// Where the view's frame goes beside the main window's: right of it, else
// left of it when it fits there, and always inside the screen's available
// area (moved in, never resized).
TViewRect DecodedViewPlace(const TViewRect& mainFrame, const TViewRect& viewFrame, const TViewRect& available);

class TDecodedViewCore {
public:
    // `resultsWaiting` runs on the worker thread; the shell answers it by
    // calling TakeResults on the window's thread.
    TDecodedViewCore(IDecodedViewPainter& painter, IPixelReader& reader, std::function<void()> resultsWaiting);

    // The entry displayed now; `owner` keeps its bytes valid. A null owner:
    // nothing is displayed. failure: why the entry has no bytes. replyType:
    // the type an X owner named the bytes by, when known.
    void Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                const std::string& failure = {}, const std::string& replyType = {});
    // A hidden view decodes nothing; shown, it catches up.
    void SetVisible(bool visible);
    void TakeResults();

private:
    void DecodeIfNeeded();

    IDecodedViewPainter& FPainter;
    std::shared_ptr<const void> FOwner;
    std::string FFormatName;
    std::string FFailure;
    std::string FReplyType;
    TByteSpan FBytes;
    bool FVisible = false;
    bool FDecoded = true; // the shown text is the current entry's
    TDecodeWorker FWorker; // last: its thread stops before the rest goes
};
