// One entry as every list of entries shows it: the two windows' lists, the
// command line's text and its JSON all take their columns from here.
#pragma once

#include "inspect/DropFormatInfo.h"

#include <string>

struct TFormatRow {
    std::string Name;
    std::string Tymed;
    std::string Aspect;
    std::string Size;                 // decimal digits
    std::string Failure;              // why the entry has no bytes; empty when it has them
    TDropFormatInfo* Data = nullptr;  // the row's data reference, set by the list that holds the entry
    std::string Note{};               // what to know of the bytes it has; mostly empty
};

TFormatRow FormatRowOf(const TDropFormatInfo& info);
