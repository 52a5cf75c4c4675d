// The compiled-HTML help, shown through the system's HTML Help.
#pragma once

#include <windows.h>

#include <string>

// Opens the contents of helpFile; a missing file is reported as an error.
void ShowHelpContents(HWND caller, const std::string& helpFile);
void CloseHelpWindows();
