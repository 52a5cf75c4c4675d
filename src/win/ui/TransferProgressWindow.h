// A small untitled popup below the main window that shows what a slow paste
// is reading, with a Cancel button; the main window's layout stays as it is.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class TTransferProgressWindow {
public:
    // owner: the main window, which the progress window stays above.
    TTransferProgressWindow(HWND owner, std::function<void()> cancel);
    ~TTransferProgressWindow();
    TTransferProgressWindow(const TTransferProgressWindow&) = delete;
    TTransferProgressWindow& operator=(const TTransferProgressWindow&) = delete;

    // Shows the text, below the owner's frame; without taking the focus.
    void Show(const std::string& text);
    void Hide();
    bool Visible() const { return FHandle && IsWindowVisible(FHandle); }
    HWND Handle() const { return FHandle; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    HWND FOwner;
    HWND FText = nullptr;
    std::function<void()> FCancel;
    std::wstring FShown;
};
