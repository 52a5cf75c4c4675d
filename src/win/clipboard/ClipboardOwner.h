// Which program owns the clipboard, by its executable's file name.
#pragma once

#include <windows.h>

#include <string>

// Empty when no window owns the clipboard or its process cannot be asked.
std::string ClipboardOwnerProgram();
// The executable's file name of the process that made the window.
std::string WindowProgram(HWND window);
