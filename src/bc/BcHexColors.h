// Colour values of the component library: an RGB value (red in the low
// byte), or a system colour written as 0xFF000000 plus the system colour
// index. System colours are resolved by each window back-end when drawing.
#pragma once

#include <cstdint>

using TBcColor = std::uint32_t;

inline constexpr TBcColor clWindow = 0xFF000005;
inline constexpr TBcColor clWindowText = 0xFF000008;
inline constexpr TBcColor clHighlight = 0xFF00000D;
inline constexpr TBcColor clBtnFace = 0xFF00000F;

constexpr bool IsSystemColor(TBcColor color) { return (color & 0xFF000000u) == 0xFF000000u; }
constexpr int SystemColorIndex(TBcColor color) { return static_cast<int>(color & 0xFFu); }
constexpr TBcColor RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<TBcColor>(red | (green << 8) | (blue << 16));
}
