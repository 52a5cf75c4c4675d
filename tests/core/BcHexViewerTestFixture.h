// A viewer on a recording surface, measured with a 7 x 13 font: cells of
// 8 x 15 pixels, so the default 592 x 150 client shows 16 bytes per line in
// 11 rows (the last one partly visible).
#pragma once

#include "BcHexRecordingSurface.h"
#include "bc/BcHexViewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

class BcHexViewerTest : public ::testing::Test {
protected:
    static constexpr int kW = 8;
    static constexpr int kH = 15;
    static constexpr int kRows = 11;
    static constexpr int kBytesPerLine = 16;

    THexRecordingSurface surface;
    TBcHexViewer view{surface};
    // Exactly `size` bytes, so a read past the end is a heap overflow.
    std::vector<std::uint8_t> block;

    void SetUp() override { view.FontChanged(); }

    void Show(std::size_t size)
    {
        block = std::vector<std::uint8_t>(size);
        std::iota(block.begin(), block.end(), std::uint8_t{0});
        view.SetAddress(block.data());
        view.SetDataSize(static_cast<std::int64_t>(size));
        surface.ClearRecords();
    }

    void ShowLines(int lines) { Show(static_cast<std::size_t>(lines) * kBytesPerLine); }

    const std::vector<THexOutput>& PaintFrame()
    {
        surface.ClearRecords();
        view.Paint();
        return surface.Outputs;
    }
};
