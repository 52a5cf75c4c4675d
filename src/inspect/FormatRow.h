// One entry as every list of entries shows it: the two windows' lists, the
// command line's text and its JSON all take their columns from here.
#pragma once

#include "inspect/DropFormatInfo.h"

#include <chrono>
#include <string>

struct TFormatRow {
    std::string Name;
    std::string Tymed;
    std::string Aspect;
    std::string Size;                 // decimal digits
    std::string Failure;              // why the entry has no bytes; empty when it has them
    TDropFormatInfo* Data = nullptr;  // the row's data reference, set by the list that holds the entry
    std::string Note{};               // what to know of the bytes it has; mostly empty
    // What the columns cannot say, for the row's tooltip: the X reply's
    // type and unit (the Media and Aspect columns speak Windows), and why a
    // failed row has no bytes or the note of one that has them. Empty for
    // a plain Windows entry.
    std::string Tooltip = {};
};

// waited: how long a waiting entry (TDropFormatInfo::Waiting) has waited so far.
TFormatRow FormatRowOf(const TDropFormatInfo& info, std::chrono::seconds waited = {});
// "waiting 3 s": what a waiting entry's tooltip and decoded view say.
std::string WaitingText(std::chrono::seconds waited);
// "12 ms, from its request to its last byte"; empty when not timed.
std::string TookText(const TDropFormatInfo& info);
// Where All Media mode read the entry's bytes from: "IStream, index 2";
// empty for entries read otherwise.
std::string ReadFromText(const TDropFormatInfo& info);
