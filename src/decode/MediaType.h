// A MIME type as a format name: "text/html;charset=utf-16".
#pragma once

#include <string>
#include <string_view>

struct TMediaType {
    std::string Type;    // "text/html", lower case, no parameters
    std::string Charset; // the charset parameter, lower case and unquoted; empty when absent
};

TMediaType ParseMediaType(std::string_view formatName);
