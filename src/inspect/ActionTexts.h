// Captions, hints and pictures of the main window's five actions, the same
// in both programs.
#pragma once

#include "inspect/ActionPictures.h"

#include <string>

struct TActionText {
    const char* Caption; // "&" before the access letter
    const char* Hint;    // tooltip before "|", a longer text after it
    TActionPicture Picture;
};

inline constexpr TActionText kHelpContentsText{"&Contents", "Help Contents", apHelpContents};
inline constexpr TActionText kExitText{"E&xit", "Exit|Quits the application", apExit};
inline constexpr TActionText kAboutText{"&About...", "About|Display application information", apAbout};
inline constexpr TActionText kPasteText{"&Paste", "Paste|Get data from Clipboard", apPaste};
inline constexpr TActionText kDisplayText{"&Display", "Display|Display selected format", apDisplay};

// The part of a hint before its "|", or all of it.
std::string TooltipOfHint(const std::string& hint);
