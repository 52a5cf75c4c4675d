/*
 * Builds the JSON object by appending to one string from front to back; text goes through
 * JsonString, while numbers and booleans are written bare.
 */
#include "cli/DecodedEntryJson.h"

#include "export/Json.h"

std::string DecodedEntryJson(std::string_view formatName, const TDecodedEntry& entry)
{
    std::string json = "{\"name\":" + JsonString(formatName) + ",\"title\":" + JsonString(entry.Title) +
                       ",\"interpreted\":" + (entry.Interpreted ? "true" : "false") + ",\"fields\":[";
    // The comma precedes each element but the first, so an empty list stays [].
    for (std::size_t at = 0; at < entry.Fields.size(); ++at)
        json += std::string(at == 0 ? "" : ",") + "{\"name\":" + JsonString(entry.Fields[at].Name) +
                ",\"value\":" + JsonString(entry.Fields[at].Value) + "}";
    json += "],\"warnings\":[";
    for (std::size_t at = 0; at < entry.Warnings.size(); ++at)
        json += std::string(at == 0 ? "" : ",") + "{\"offset\":" + std::to_string(entry.Warnings[at].Offset) +
                ",\"text\":" + JsonString(entry.Warnings[at].Text) + "}";
    json += "],\"warnings_not_listed\":" + std::to_string(entry.WarningsNotListed);
    // Without an image the key is absent; a member added inside must bring its own comma and come
    // before the closing brace.
    if (const auto& image = entry.Image) {
        json += ",\"image\":{\"container\":" + JsonString(image->Container) + ",\"width\":" +
                std::to_string(image->Width) + ",\"height\":" + std::to_string(image->Height) +
                ",\"bits_per_pixel\":" + std::to_string(image->BitsPerPixel);
        if (!image->PixelsRefused.empty())
            json += ",\"pixels_refused\":" + JsonString(image->PixelsRefused);
        json += "}";
    }
    // An empty body drops the key, so readers must treat it as optional.
    if (!entry.Body.empty())
        json += ",\"body\":" + JsonString(entry.Body);
    return json + "}";
}
