// The decoded view: a window beside the main one that interprets the entry
// the main window displays and follows it as it changes. Decoding runs on a
// worker thread; the window only shows what comes back.
#pragma once

#include "decode/DecodeWorker.h"
#include "win/WicPixelReader.h"
#include "win/WinHandles.h"

#include <windows.h>

#include <memory>
#include <string>

class TDecodedView {
public:
    // Hidden until shown; owned by `owner`, so it stays above it.
    explicit TDecodedView(HWND owner);
    ~TDecodedView();
    TDecodedView(const TDecodedView&) = delete;
    TDecodedView& operator=(const TDecodedView&) = delete;

    // The entry displayed now; `owner` keeps its bytes valid. A null owner:
    // nothing is displayed.
    // failure: why the entry has no bytes; empty when it has them.
    void Follow(std::shared_ptr<const void> owner, const std::string& formatName, TByteSpan bytes,
                const std::string& failure = {});
    // Opens the window beside `mainWindow`, or brings it forward when open.
    void ShowBeside(HWND mainWindow);

    HWND Handle() const { return FHandle; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void DecodeIfNeeded();
    void TakeResults();
    void SetText(const std::string& text);
    void Layout();
    void Paint();

    HWND FHandle = nullptr;
    HWND FText = nullptr;
    TFontHandle FFont;
    std::shared_ptr<const void> FOwner;
    std::string FFormatName;
    std::string FFailure;
    TByteSpan FBytes;
    bool FDecoded = true; // the shown text is the current entry's
    std::unique_ptr<TWinPixels> FPixels;
    TWicPixelReader FReader;
    std::unique_ptr<TDecodeWorker> FWorker; // made last, stopped first
};
