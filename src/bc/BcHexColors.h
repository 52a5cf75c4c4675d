// Colour values of the component library: an RGB value (red in the low
// byte), or a system colour written as 0xFF000000 plus the system colour
// index. System colours are resolved by each window back-end when drawing.
#pragma once

#include <cstdint>

using TBcColor = std::uint32_t;

// The system colour indexes the controls use (Windows' COLOR_* numbers).
inline constexpr int kSysColorWindow = 5;
inline constexpr int kSysColorWindowText = 8;
inline constexpr int kSysColorHighlight = 13;
inline constexpr int kSysColorHighlightText = 14;
inline constexpr int kSysColorBtnFace = 15;

constexpr TBcColor SystemColor(int index) { return 0xFF000000u | static_cast<TBcColor>(index); }

inline constexpr TBcColor clWindow = SystemColor(kSysColorWindow);
inline constexpr TBcColor clWindowText = SystemColor(kSysColorWindowText);
inline constexpr TBcColor clHighlight = SystemColor(kSysColorHighlight);
inline constexpr TBcColor clHighlightText = SystemColor(kSysColorHighlightText);
inline constexpr TBcColor clBtnFace = SystemColor(kSysColorBtnFace);

constexpr bool IsSystemColor(TBcColor color) { return (color & 0xFF000000u) == 0xFF000000u; }
constexpr int SystemColorIndex(TBcColor color) { return static_cast<int>(color & 0xFFu); }
constexpr TBcColor RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<TBcColor>(red | (green << 8) | (blue << 16));
}
