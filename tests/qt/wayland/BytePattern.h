// Binary test bytes (NULs included) that differ per seed, for the Wayland
// tests' owners and the checks on what they served.
#pragma once

#include <cstddef>
#include <string>

inline std::string BytePattern(std::size_t count, std::size_t seed)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 251) & 0xFF);
    return bytes;
}
