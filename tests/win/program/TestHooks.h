// What the test build of the program adds to its main window.
#pragma once

#include <windows.h>

void InstallTestHooks(HWND mainWindow);
