// The decoded view: a window beside the main one that interprets the entry
// the main window displays and follows it as it changes. Decoding runs on a
// worker thread; the window only shows what comes back.
#pragma once

#include "decode/DecodedViewCore.h"
#include "win/ui/WicPixelReader.h"
#include "win/ui/WinHandles.h"

#include <windows.h>

#include <memory>
#include <string>

class TDecodedView : private IDecodedViewPainter {
public:
    // Hidden until shown; owned by `owner`, so it stays above it.
    explicit TDecodedView(HWND owner);
    ~TDecodedView() override;
    TDecodedView(const TDecodedView&) = delete;
    TDecodedView& operator=(const TDecodedView&) = delete;

    // What follows the entry on display and decodes it.
    TDecodedViewCore& Core() { return *FCore; }
    // Opens the window beside `mainWindow`, or brings it forward when open.
    void ShowBeside(HWND mainWindow);

    HWND Handle() const { return FHandle; }
    HWND TextHandle() const { return FText; }
    HWND WrapLinesHandle() const { return FWrapLines; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowCaption(const std::string& caption) override;
    void ShowText(const std::string& text) override;
    void AppendText(const std::string& text) override;
    void ShowPixels(std::unique_ptr<TDecodedPixels> pixels) override;
    void Layout();
    // The text's font at the window's DPI.
    void SetDpi(int dpi);
    void Paint();
    // (Re)makes the text control: wrapping is fixed when an edit control is made.
    void CreateText(bool wrap);
    static LRESULT CALLBACK TextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void ChooseCaretLine();

    HWND FHandle = nullptr;
    HWND FText = nullptr;
    HWND FWrapLines = nullptr;
    TFontHandle FFont;
    std::unique_ptr<TWinPixels> FPixels;
    TWicPixelReader FReader;
    std::unique_ptr<TDecodedViewCore> FCore; // made last, once the windows exist; stopped first
};
