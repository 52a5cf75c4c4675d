// A small modal prompt for one line of text, with an optional list of
// choices beside it: what the hex view's Find and Go to Offset ask.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

struct TTextPrompt {
    std::wstring Caption;
    std::wstring Label;
    std::wstring Text;                  // shown first, and what was typed
    std::vector<std::wstring> Choices;  // none: no list
    int Choice = 0;
};

// False when the user cancels.
bool AskText(HWND owner, TTextPrompt& prompt);
