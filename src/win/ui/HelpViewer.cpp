#include "win/ui/HelpViewer.h"

#include "core/Utf.h"

#include <htmlhelp.h>

#include <stdexcept>

void ShowHelpContents(HWND caller, const std::string& helpFile)
{
    std::wstring path = WideText(helpFile);
    // HTML Help says nothing useful about a missing file; tell the user which one.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error("Cannot open the help file " + helpFile);
    HtmlHelpW(caller, path.c_str(), HH_DISPLAY_TOC, 0);
}

void CloseHelpWindows() { HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0); }
