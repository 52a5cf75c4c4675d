// A hex-view surface that records every call, so tests can check the exact
// drawing and scrolling of a frame without a window.
#pragma once

#include "bc/BcHexViewSurface.h"

#include <cstdint>
#include <string>
#include <vector>

// One kind for each of the three output methods, so a test can tell hex cells from character
// cells.
enum class THexOutputKind { Text, Bytes, Tabbed };

// One drawing call. Text is a copy, but Bytes is the pointer the viewer passed: a test can check
// that it points into its own block, and it must not be read once that block is gone. Fields that
// a kind does not use are zero or empty.
struct THexOutput {
    THexOutputKind Kind;
    int X;
    int Y;
    TBcHexRect Clip;  // unset for tabbed output, which is not clipped
    std::u16string Text;
    const std::uint8_t* Bytes;
    std::size_t ByteCount;
    int TabStop;
    int TabOrigin;
    TBcTextColors Colors;
};

// One request to move the pixels of Area by Dy, recorded without moving anything.
struct THexScroll {
    TBcHexRect Area;
    int Dy;
};

// One repaint request. With All set, Rect is empty and Erase false, so a whole expected list can
// be compared with ==.
struct THexInvalidation {
    bool All;
    TBcHexRect Rect;
    bool Erase;

    friend bool operator==(const THexInvalidation&, const THexInvalidation&) = default;
};

// Every character is CharWidth wide and CharHeight high.
class THexRecordingSurface final : public IBcHexViewSurface {
public:
    TBcHexSize Client{592, 150};
    int CharWidth = 7;
    int CharHeight = 13;
    // Set by a test; ScrollTrackPos hands it to the viewer as the position of a dragged thumb.
    int TrackPos = 0;
    // Stays negative until the viewer sets a range. Only the latest maximum is kept, while each
    // position is recorded.
    int ScrollMax = -100;
    std::vector<int> ScrollPositions;
    std::vector<THexOutput> Outputs;
    std::vector<THexScroll> Scrolls;
    std::vector<THexInvalidation> Invalidations;

    // Empties the lists only. The client size, the font measures, TrackPos and ScrollMax stay, so
    // a test can clear between two steps of one scene.
    void ClearRecords()
    {
        ScrollPositions.clear();
        Outputs.clear();
        Scrolls.clear();
        Invalidations.clear();
    }

    TBcHexSize TextExtent(std::u16string_view text) override
    {
        // Counts UTF-16 units, so widths follow from the length: u"ab" measures 14 x 13 with the
        // default font.
        return {CharWidth * static_cast<int>(text.size()), CharHeight};
    }
    int BytesWidth(std::span<const std::uint8_t> bytes) override
    {
        return CharWidth * static_cast<int>(bytes.size());
    }
    TBcHexSize ClientSize() override { return Client; }
    void TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text, TBcTextColors colors) override
    {
        // The view's characters may be gone after the call, so they are copied.
        Outputs.push_back({THexOutputKind::Text, x, y, clip, std::u16string(text), nullptr, 0, 0, 0, colors});
    }
    void TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip, std::span<const std::uint8_t> bytes,
                            TBcTextColors colors) override
    {
        // Only the address and the length are kept, which shows where in the block the drawing
        // began.
        Outputs.push_back({THexOutputKind::Bytes, x, y, clip, {}, bytes.data(), bytes.size(), 0, 0, colors});
    }
    void TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                       TBcTextColors colors) override
    {
        Outputs.push_back({THexOutputKind::Tabbed, x, y, {}, std::u16string(text), nullptr, 0, tabStop, tabOrigin,
                           colors});
    }
    void ScrollPixels(const TBcHexRect& area, int dy) override { Scrolls.push_back({area, dy}); }
    void Invalidate(const TBcHexRect& rect, bool erase) override { Invalidations.push_back({false, rect, erase}); }
    // Kept in the same list as the rectangles, so the order of both kinds is preserved.
    void InvalidateAll() override { Invalidations.push_back({true, {}, false}); }
    void SetScrollRange(int max) override { ScrollMax = max; }
    void SetScrollPos(int pos) override { ScrollPositions.push_back(pos); }
    int ScrollTrackPos() override { return TrackPos; }
};
