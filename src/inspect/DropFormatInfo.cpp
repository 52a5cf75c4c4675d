#include "inspect/DropFormatInfo.h"

#include "core/Utf.h"
#include "inspect/EntryFailure.h"
#include "inspect/EntryTiming.h"
#include "inspect/EntryMedium.h"
#include "inspect/TargetDevice.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace {

// Indexed by format number less one, CF_TEXT being 1 and CF_LOCALE 16, so the order must stay.
const char* const kFixedFormatNames[] = {
    "CF_TEXT",      "CF_BITMAP",      "CF_METAFILEPICT", "CF_SYLK",   "CF_DIF",     "CF_TIFF",
    "CF_OEMTEXT",   "CF_DIB",         "CF_PALETTE",      "CF_PENDATA", "CF_RIFF",   "CF_WAVE",
    "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP",      "CF_LOCALE",
};

// Zero is TYMED_NULL, which ReleaseStgMedium accepts with nothing to free, so a cleared medium can
// be released at any time.
void ClearMedium(STGMEDIUM& medium) { std::memset(&medium, 0, sizeof medium); }

// What the list shows of a registered name: what a 256-character lookup gives.
constexpr std::size_t kShownNameLength = 255;
// X atom names, the longest the desktop hands us, are at most 65,535 bytes.
constexpr std::size_t kLongestName = 65535;

// The names a TRegisteredNamesScope on this thread remembers; null outside one.
thread_local std::unordered_map<UINT, std::u16string>* tRememberedNames = nullptr;

std::u16string LookUpRegisteredName(UINT format);

// The whole registered name; empty for a number that names nothing.
std::u16string RegisteredName(UINT format)
{
    if (format < 0xC000)
        return {};
    if (!tRememberedNames)
        return LookUpRegisteredName(format);
    auto [at, added] = tRememberedNames->try_emplace(format);
    if (added)
        at->second = LookUpRegisteredName(format);
    return at->second;
}

// The lookup cuts at its buffer, so a full buffer asks again with a larger one.
std::u16string LookUpRegisteredName(UINT format)
{
    std::vector<WCHAR> buffer(kShownNameLength + 1);
    for (;;) {
        int length = GetClipboardFormatNameW(format, buffer.data(), static_cast<int>(buffer.size()));
        if (length <= 0)
            return {};
        if (static_cast<std::size_t>(length) + 1 < buffer.size() || buffer.size() > kLongestName)
            return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(length));
        buffer.resize(std::min(buffer.size() * 4, kLongestName + 1));
    }
}

} // namespace

TRegisteredNamesScope::TRegisteredNamesScope()
{
    if (!tRememberedNames) {
        FNames = std::make_unique<std::unordered_map<UINT, std::u16string>>();
        tRememberedNames = FNames.get();
    }
}

TRegisteredNamesScope::~TRegisteredNamesScope()
{
    if (FNames)
        tRememberedNames = nullptr;
}

std::string TymedToString(DWORD flags)
{
    static constexpr struct {
        DWORD flag;
        const char* text;
    } kMedia[] = {
        {TYMED_HGLOBAL, "HGLOBAL/"}, {TYMED_FILE, "File/"},   {TYMED_ISTREAM, "IStream/"},
        {TYMED_ISTORAGE, "IStorage/"}, {TYMED_GDI, "GDI/"}, {TYMED_MFPICT, "Metafile/"},
        {TYMED_ENHMF, "EnhMetafile/"},
    };
    std::string text;
    for (const auto& medium : kMedia)
        if (flags & medium.flag)
            text += medium.text;
    // Each name brings its own slash, so the last one goes: HGLOBAL with IStream gives
    // "HGLOBAL/IStream". The test matters because pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

namespace {

// n of "prefix(n)", for the names FormatName makes of numbers.
std::optional<UINT> NumberIn(const std::string& name, std::string_view prefix)
{
    // Two characters beyond the prefix are the least that can hold a digit and the closing
    // bracket.
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 || name.back() != ')')
        return std::nullopt;
    std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - 1);
    UINT number = 0;
    auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Stopping short of the end rejects text such as "12x"; a number too large for UINT sets the
    // error code.
    if (failure != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace

UINT ClipboardFormatOf(const std::string& name)
{
    for (UINT format = 1; format <= 16; ++format)
        if (name == kFixedFormatNames[format - 1])
            return format;
    // CF_PRIVATE(5) becomes CF_PRIVATEFIRST + 5. An index past the private range does not match
    // here and ends up registered as an ordinary name.
    if (auto index = NumberIn(name, "CF_PRIVATE("); index && *index <= CF_PRIVATELAST - CF_PRIVATEFIRST)
        return CF_PRIVATEFIRST + *index;
    // Numbers below the registered ones have no name to register.
    if (auto number = NumberIn(name, "UNKNOWN("); number && *number > 0 && *number < 0xC000)
        return *number;
    std::u16string wide = Utf8ToUtf16(name);
    return RegisterClipboardFormatW(reinterpret_cast<LPCWSTR>(wide.c_str()));
}

// The name is taken while the data object still holds its registration:
// after it, the number may name something else.
TDropFormatInfo::TDropFormatInfo(const FORMATETC& AFmtEtc) : FFmtEtc(AFmtEtc)
{
    ClearMedium(FStg);
    const std::u16string name = RegisteredName(AFmtEtc.cfFormat);
    FRegisteredName = Utf16ToUtf8(name);
    FShownName = Utf16ToUtf8(std::u16string_view(name).substr(0, kShownNameLength));
    if (!TaskTargetDeviceIsWhole(FFmtEtc.ptd)) {
        // Never handed back to the owner: its marshalling would trust tdSize.
        CoTaskMemFree(FFmtEtc.ptd);
        FFmtEtc.ptd = nullptr;
        FFetchResult = EntryFailureResult(TEntryFailure::BadTargetDevice);
    }
}

TDropFormatInfo::~TDropFormatInfo()
{
    ReleaseStgMedium(&FStg);
    if (FFmtEtc.ptd)
        CoTaskMemFree(FFmtEtc.ptd);
}

namespace {

// Calls use with the data object's interface T (IID iid), if it answers one.
template <typename T, typename F> void WithInterface(IDataObject* dataObj, REFIID iid, F use)
{
    T* found = nullptr;
    if (SUCCEEDED(dataObj->QueryInterface(iid, reinterpret_cast<void**>(&found))) && found) {
        use(*found);
        found->Release();
    }
}

} // namespace

void TDropFormatInfo::GetData(IDataObject* dataObj)
{
    ClearMedium(FStg);
    // Our own data objects may hold bytes read from any medium as global
    // memory; from others, global memory alone is asked for.
    WithInterface<IEntryMedia>(dataObj, IID_IEntryMedia, [&](IEntryMedia& media) {
        TEntryRead read;
        if (media.ReadOf(FFmtEtc, read)) {
            FReadMedium = read.Medium;
            FVirtualFileName = read.FileName;
        }
    });
    WithInterface<IEntryTiming>(dataObj, IID_IEntryTiming, [&](IEntryTiming& timing) {
        std::chrono::milliseconds took{};
        if (timing.TookOf(FFmtEtc, took))
            FTook = took;
    });
    if ((!(FFmtEtc.tymed & TYMED_HGLOBAL) && !FReadMedium) ||
        FFetchResult == EntryFailureResult(TEntryFailure::BadTargetDevice))
        return;
    FORMATETC request = FFmtEtc;
    request.tymed = TYMED_HGLOBAL;
    FFetchResult = dataObj->GetData(&request, &FStg);
    if (FAILED(FFetchResult)) {
        // A failing source may still have written into the medium.
        ReleaseStgMedium(&FStg);
        ClearMedium(FStg);
        return;
    }
    WithInterface<IEntryWireTypes>(dataObj, IID_IEntryWireTypes, [&](IEntryWireTypes& wireTypes) {
        TWireType wire;
        if (wireTypes.WireTypeOf(FFmtEtc.cfFormat, wire))
            FWireType = wire;
    });
}

bool TDropFormatInfo::Waiting() const { return FFetchResult == EntryFailureResult(TEntryFailure::Waiting); }

void TDropFormatInfo::GetContents(void*& ptr, std::int64_t& size)
{
    if (FStg.tymed == TYMED_HGLOBAL) {
        ptr = GlobalLock(FStg.hGlobal);
        size = static_cast<std::int64_t>(GlobalSize(FStg.hGlobal));
    } else {
        ptr = nullptr;
        size = 0;
    }
}

std::string TDropFormatInfo::FailureText() const
{
    // FFetchResult starts as S_OK, so this is also empty before GetData has run.
    return FAILED(FFetchResult) ? EntryFailureText(FFetchResult) : std::string();
}

std::string TDropFormatInfo::NoteText() const
{
    return SUCCEEDED(FFetchResult) ? EntryNoteText(FFetchResult) : std::string();
}

std::string TDropFormatInfo::FormatName() const
{
    UINT format = FFmtEtc.cfFormat;
    if (format >= 1 && format <= 16)
        return kFixedFormatNames[format - 1];
    if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST)
        return "CF_PRIVATE(" + std::to_string(format - CF_PRIVATEFIRST) + ")";
    if (FShownName.empty())
        return "UNKNOWN(" + std::to_string(format) + ")";
    return FShownName;
}

std::string TDropFormatInfo::ExactName() const
{
    if (FWireType)
        return FWireType->Target;
    return FRegisteredName.empty() ? FormatName() : FRegisteredName;
}

std::string TDropFormatInfo::TymedString() const { return TymedToString(FFmtEtc.tymed); }

std::string TDropFormatInfo::ReadMediumText() const
{
    if (!FReadMedium)
        return {};
    return *FReadMedium == TYMED_NULL ? "none (asked as HGLOBAL)" : TymedToString(*FReadMedium);
}

std::string TDropFormatInfo::AspectString() const
{
    switch (FFmtEtc.dwAspect) {
    case DVASPECT_CONTENT: return "CONTENT";
    case DVASPECT_THUMBNAIL: return "THUMBNAIL";
    case DVASPECT_ICON: return "ICON";
    case DVASPECT_DOCPRINT: return "DOCPRINT";
    default: return "UNKNOWN";
    }
}

std::int32_t TDropFormatInfo::Size() const
{
    if (FStg.tymed != TYMED_HGLOBAL)
        return 0;
    // GlobalSize gives the size of the allocation, which may be larger than what the source asked
    // for.
    return static_cast<std::int32_t>(GlobalSize(FStg.hGlobal));
}

std::string TDropFormatInfo::ToString() const
{
    return FormatName() + ", " + AspectString() + ", Size " + std::to_string(Size());
}
