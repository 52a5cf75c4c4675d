/*
 * Packs the reasons an entry has no bytes, and notes on bytes that did come, into HRESULT values,
 * and turns them back into words. Each result is a base plus the enumerator's value, so it can be
 * returned from GetData like a system code. Failures have the severity bit set and notes do not,
 * so FAILED and SUCCEEDED tell them apart.
 */
#include "inspect/EntryFailure.h"

#include <cstdio>

namespace {

// Interface-specific codes: 0x0200 and up are free for an interface's own use.
constexpr HRESULT kFirstFailure = static_cast<HRESULT>(0x80040200);
// The same range, with success severity.
constexpr HRESULT kFirstNote = static_cast<HRESULT>(0x00040200);

} // namespace

HRESULT EntryFailureResult(TEntryFailure failure) { return kFirstFailure + static_cast<HRESULT>(failure); }

std::string EntryFailureText(HRESULT result)
{
    // Subtracting the base gives back the enumerator's value. A failure that matches no case is
    // shown by its number: E_FAIL ends as "GetData failed: 0x80004005".
    switch (result - kFirstFailure) {
    case static_cast<HRESULT>(TEntryFailure::Refused): return "the owner refused to give it";
    case static_cast<HRESULT>(TEntryFailure::TimedOut): return "the owner sent nothing before its deadline";
    case static_cast<HRESULT>(TEntryFailure::TooLarge): return "larger than the size cap";
    case static_cast<HRESULT>(TEntryFailure::Lost): return "the owner went away before giving it";
    case static_cast<HRESULT>(TEntryFailure::Forgotten): return "the history gave its bytes up to stay within its budget";
    case static_cast<HRESULT>(TEntryFailure::Secret): return "the owner marked it secret, so the history kept no bytes";
    case static_cast<HRESULT>(TEntryFailure::BadTargetDevice):
        return "its target-device record gives sizes or offsets past its own bytes";
    case static_cast<HRESULT>(TEntryFailure::Waiting): return "waiting for its bytes";
    case static_cast<HRESULT>(TEntryFailure::Cancelled): return "the read was cancelled before its bytes came";
    default: break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "GetData failed: 0x%08X", static_cast<unsigned>(result));
    return text;
}

HRESULT EntryNoteResult(TEntryNote note) { return kFirstNote + static_cast<HRESULT>(note); }

std::string EntryNoteText(HRESULT result)
{
    // Any other success, plain S_OK included, carries no note and gives an empty string.
    if (result == EntryNoteResult(TEntryNote::KeptAsSent))
        return "kept as the 32-bit items the owner sent: as names or numbers, one a line, it would have passed "
               "the size cap or 64 times its own size";
    return {};
}
