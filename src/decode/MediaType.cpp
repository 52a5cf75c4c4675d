/*
 * Splits a format name at its semicolons into a lower-case type and, when one is given, a
 * lower-case charset, so callers can compare both with plain ==.
 */
#include "decode/MediaType.h"

#include "decode/DecodeSupport.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

TMediaType ParseMediaType(std::string_view formatName)
{
    TMediaType media;
    std::size_t semicolon = formatName.find(';');
    // Without a semicolon, find gives npos and substr takes the whole name.
    media.Type = LowerAscii(Trimmed(formatName.substr(0, semicolon)));
    std::string_view rest = semicolon == std::string_view::npos ? std::string_view() : formatName.substr(semicolon + 1);
    while (!rest.empty()) {
        semicolon = rest.find(';');
        std::string_view parameter = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || !EqualsIgnoringCase(Trimmed(parameter.substr(0, equals)), "charset"))
            continue;
        std::string_view value = Trimmed(parameter.substr(equals + 1));
        // The size test matters for a value that is one lone quote: it is both front and back, and
        // size() - 2 would wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A later charset parameter replaces an earlier one.
        media.Charset = LowerAscii(value);
    }
    return media;
}
