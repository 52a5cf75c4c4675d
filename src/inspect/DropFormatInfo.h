// One format entry that a data object offers, with the global memory
// fetched for it.
#pragma once

#include "inspect/EntryWireType.h"
#include "ole/Ole.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// Storage-medium flags as text, "HGLOBAL/IStream" style; unknown bits ignored.
std::string TymedToString(DWORD flags);

// The format a name as FormatName gives it stands for: the fixed formats by
// their CF_ names and CF_PRIVATE(n) by number, any other name registered
// (RegisterClipboardFormatW, for good); 0 when it cannot be registered.
UINT ClipboardFormatOf(const std::string& name);

// While one lives on a thread, the descriptors made there look each
// registered number up once: a data object holds the names of all it lists
// registered while it is inspected, so no number can change its name
// meanwhile, and a list of 100,000 entries of one format costs one lookup,
// not 100,000 (each a round trip to the window system). Scopes nest.
class TRegisteredNamesScope {
public:
    TRegisteredNamesScope();
    ~TRegisteredNamesScope();
    TRegisteredNamesScope(const TRegisteredNamesScope&) = delete;
    TRegisteredNamesScope& operator=(const TRegisteredNamesScope&) = delete;

private:
    std::unique_ptr<std::unordered_map<UINT, std::u16string>> FNames; // held by the outermost scope
};

class TDropFormatInfo {
public:
    // Takes over the entry's target-device record (freed on destruction).
    explicit TDropFormatInfo(const FORMATETC& AFmtEtc);
    virtual ~TDropFormatInfo();
    TDropFormatInfo(const TDropFormatInfo&) = delete;
    TDropFormatInfo& operator=(const TDropFormatInfo&) = delete;

    // Called once: fetches the entry as global memory if it offers that.
    void GetData(IDataObject* dataObj);

    // Listed by a read still under way, its bytes yet to come (GetData
    // again, on a new descriptor, once they have).
    bool Waiting() const;
    // From the entry's request to its last byte, when the data object timed it.
    std::optional<std::chrono::milliseconds> Took() const { return FTook; }

    // Locks the held block once more on every call; never unlocked, as the
    // address must stay valid for as long as the descriptor lives.
    void GetContents(void*& ptr, std::int64_t& size);

    // Why the fetch failed, in words; empty when it did not fail or no
    // global memory was offered.
    std::string FailureText() const;
    // What the data object said of the bytes it gave, in words; empty when
    // it said nothing.
    std::string NoteText() const;

    // The name as the list shows it: a registered name cut to 255 characters.
    std::string FormatName() const;
    // The name as the owner gave it, whole: what matching, saving, offering
    // and dragging go by. An X11 entry's target bytes, else the whole
    // registered name, else FormatName.
    std::string ExactName() const;
    std::string TymedString() const;
    // The medium the bytes were read from, in All Media mode ("IStream");
    // empty when the data object did not record one.
    std::string ReadMediumText() const;
    // A virtual file's name (FileContents by index) as its descriptor gave
    // it, unsafe as it may be; empty for every other entry.
    const std::string& VirtualFileName() const { return FVirtualFileName; }
    std::string AspectString() const;
    std::int32_t Size() const;
    virtual std::string ToString() const;

    const FORMATETC& FmtEtc() const { return FFmtEtc; }
    // The X type and unit size the bytes came with; none when the data
    // object does not know them.
    const std::optional<TWireType>& WireType() const { return FWireType; }

private:
    FORMATETC FFmtEtc;
    STGMEDIUM FStg;
    HRESULT FFetchResult = S_OK;
    std::optional<TWireType> FWireType;
    std::optional<std::chrono::milliseconds> FTook;
    std::optional<DWORD> FReadMedium; // a TYMED_ value; TYMED_NULL for an entry offered on none
    std::string FVirtualFileName;
    std::string FRegisteredName; // whole; empty for a number that names nothing
    std::string FShownName;
};
