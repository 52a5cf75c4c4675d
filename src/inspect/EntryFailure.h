// Why an entry has no bytes. Our own data objects answer GetData for such an
// entry with one of these codes, so the reason travels wherever the entry
// does (a drop between two of our windows included) and reaches the row's
// tooltip, the decoded view and the JSON output.
#pragma once

#include "ole/Ole.h"

#include <string>

enum class TEntryFailure {
    Refused,  // the owner said no, or answered with nothing it could give
    TimedOut, // the owner went silent past the entry's deadline
    TooLarge, // the entry grew past the size cap
    Lost,     // the owner went away, or the read was abandoned
    Forgotten, // the history gave the bytes up to stay within its budget
    Secret,    // the owner marked the clipboard secret: the history kept no bytes
    BadTargetDevice, // its target-device record's sizes or offsets lie about the record
    Waiting,         // listed, its bytes still to come
    Cancelled,       // the read was cancelled before its bytes came
};

HRESULT EntryFailureResult(TEntryFailure failure);

// The reason a GetData failure gives, in words.
std::string EntryFailureText(HRESULT result);

// Why an entry's bytes are not in the form its type would give them: GetData
// hands such an entry's block over with one of these success codes.
enum class TEntryNote {
    KeptAsSent, // its atoms or numbers as lines would have been too large
};

HRESULT EntryNoteResult(TEntryNote note);

// The note a GetData success gives, in words; empty for S_OK and any other code.
std::string EntryNoteText(HRESULT result);
