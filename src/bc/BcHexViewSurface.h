// What the hex viewer needs from its window: the few drawing, scrolling and
// scroll-bar operations a back-end (GDI, Qt, a test recorder) provides.
#pragma once

#include "bc/BcHexColors.h"

#include <cstdint>
#include <span>
#include <string_view>

struct TBcHexRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TBcHexRect&, const TBcHexRect&) = default;
};

struct TBcHexSize {
    int Width = 0;
    int Height = 0;
};

struct TBcTextColors {
    TBcColor Text = 0;
    TBcColor Back = 0;

    friend bool operator==(const TBcTextColors&, const TBcTextColors&) = default;
};

class IBcHexViewSurface {
public:
    // Size of `text` in the control's font.
    virtual TBcHexSize TextExtent(std::u16string_view text) = 0;
    // Width of the bytes as TextOutOpaqueBytes draws them.
    virtual int BytesWidth(std::span<const std::uint8_t> bytes) = 0;
    virtual TBcHexSize ClientSize() = 0;

    // Fill `clip` with the background colour, then draw from (x, y), the
    // text's top left, clipped to `clip`. Empty text only fills.
    virtual void TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text,
                               TBcTextColors colors) = 0;
    // The same with one single-byte character per byte: each byte as the
    // font's character set has it, control bytes included.
    virtual void TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip,
                                    std::span<const std::uint8_t> bytes, TBcTextColors colors) = 0;
    // Unclipped; a TAB moves to the next multiple of `tabStop` counted from
    // `tabOrigin`. The text cells are drawn opaque in the background colour.
    virtual void TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                               TBcTextColors colors) = 0;

    // Move the pixels inside `area` by dy; what the move uncovers becomes
    // invalid.
    virtual void ScrollPixels(const TBcHexRect& area, int dy) = 0;
    virtual void Invalidate(const TBcHexRect& rect, bool erase) = 0;
    // The whole client area, without erasing: painting covers it.
    virtual void InvalidateAll() = 0;

    // The vertical scroll bar: range 0 .. max, the thumb's position, and
    // the full-width position of a thumb being dragged.
    virtual void SetScrollRange(int max) = 0;
    virtual void SetScrollPos(int pos) = 0;
    virtual int ScrollTrackPos() = 0;

protected:
    ~IBcHexViewSurface() = default;
};
