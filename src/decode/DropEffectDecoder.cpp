// The shell's DROPEFFECT entries: what the source prefers and what the
// target did, as DROPEFFECT flags in one DWORD.
#include "decode/DecodeSupport.h"
#include "decode/Decoders.h"

#include <string>

namespace {

constexpr const char* kDropEffectNames[] = {"Preferred DropEffect", "DropEffect", "Performed DropEffect",
                                            "Logical Performed DropEffect", "Paste Succeeded"};

constexpr TFlagName kDropEffects[] = {
    {0x1, "DROPEFFECT_COPY"}, {0x2, "DROPEFFECT_MOVE"}, {0x4, "DROPEFFECT_LINK"}, {0x80000000, "DROPEFFECT_SCROLL"},
};

} // namespace

std::vector<std::string> DropEffectNames() { return {std::begin(kDropEffectNames), std::end(kDropEffectNames)}; }

bool IsDropEffect(std::string_view formatName) { return NamedIn(kDropEffectNames, formatName); }

// The name is not used, since the entries listed above are all read as the same single DWORD.
TDecodedEntry DecodeDropEffect(std::string_view, TByteSpan bytes)
{
    TDecodedEntry entry;
    entry.Title = "Drop effect (DROPEFFECT)";
    AddField(entry, "Size", BytesText(bytes.size()));
    std::uint32_t effect = 0;
    // An entry shorter than 4 bytes still returns its title, size and a warning, but no value.
    if (!ReadLe32(bytes, 0, effect)) {
        AddWarning(entry, 0, "truncated: " + BytesText(bytes.size()) + " where the 4-byte DWORD is needed");
        return entry;
    }
    AddField(entry, "Value", HexText(effect, 8));
    // Zero has no bit to look up in the table, so it is named here. The bytes 05 00 00 00 read as
    // 0x00000005, which holds the COPY and LINK bits.
    AddField(entry, "Effect", effect == 0 ? "DROPEFFECT_NONE" : FlagsText(effect, kDropEffects));
    // Extra bytes are reported as a field, not as a warning.
    if (bytes.size() > 4)
        AddField(entry, "After the DWORD", BytesText(bytes.size() - 4));
    return entry;
}
