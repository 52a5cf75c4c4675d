// A read-only diagnostic the test build of the program answers through a
// registered message: where the bytes that the hex view shows are, and how
// many, and its current line. The program tests use it to compare those bytes with the source's.
#pragma once

#include <windows.h>

inline constexpr wchar_t kShownBytesMessageName[] = L"Qarvel.ShownBytes";

enum TShownBytesPart : WPARAM {
    sbAddress = 0,
    sbSize = 1,
    sbCurrentLine = 2, // the hex view's current line
};
