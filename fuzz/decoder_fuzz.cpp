// Feeds arbitrary bytes to one decoder (QARVEL_DECODER names it) under each
// format name it reads: the first byte picks the name, and what is left of
// it over the names the X reply type the bytes came as. Besides crashes and
// sanitizer findings it checks that the result stays bounded, points inside
// the entry and is valid UTF-8 for the windows to show.
#include "core/Utf.h"
#include "decode/Decoders.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

const TDecoder& Decoder()
{
    for (const auto& decoder : AllDecoders())
        if (std::string_view(decoder.Id) == QARVEL_DECODER)
            return decoder;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TDecoder& decoder = Decoder();
    if (size == 0)
        return 0;
    static const std::vector<std::string> names = decoder.Names();
    static constexpr std::string_view replyTypes[] = {"", "STRING", "UTF8_STRING", "COMPOUND_TEXT"};
    std::string_view name = names[data[0] % names.size()];
    std::string_view replyType = replyTypes[data[0] / names.size() % std::size(replyTypes)];
    TByteSpan bytes(data + 1, size - 1);
    TDecodedEntry entry = DecodeEntry(name, bytes, replyType);

    if (entry.Warnings.size() > kDecodeWarningLimit || entry.Body.size() > 3 * kDecodedTextLimit + bytes.size())
        std::abort();
    for (const auto& warning : entry.Warnings)
        if (warning.Offset > bytes.size() || !IsUtf8(warning.Text))
            std::abort();
    for (const auto& field : entry.Fields)
        if (!IsUtf8(field.Name) || !IsUtf8(field.Value))
            std::abort();
    if (!IsUtf8(entry.Body) || !IsUtf8(entry.Title))
        std::abort();
    return 0;
}
