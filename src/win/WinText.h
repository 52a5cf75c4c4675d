// Text crosses into Win32 as UTF-16 and comes back as UTF-8.
#pragma once

#include <string>
#include <string_view>

std::wstring WideText(std::string_view text);
std::string Utf8Text(std::wstring_view text);
