// Feeds arbitrary bytes to the index.json reader. Besides crashes and
// sanitizer findings it checks that whatever the reader accepts holds what
// offering the entries relies on.
#include "export/SavedIndex.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        for (const TSavedEntry& entry :
             ParseSavedIndex(std::string_view(reinterpret_cast<const char*>(data), size))) {
            if (entry.Sha256.size() != 64 || !entry.Bytes.empty())
                std::abort();
            if (entry.Wire && ((entry.Wire->Unit != 8 && entry.Wire->Unit != 16 && entry.Wire->Unit != 32) ||
                               (!WireBytesAreLines(*entry.Wire) && entry.Size % (entry.Wire->Unit / 8) != 0) || entry.Wire->Target != entry.Name))
                std::abort();
        }
    } catch (const ESavedFolder&) {
    }
    return 0;
}
