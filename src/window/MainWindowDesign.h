// The main window as designed, in pixels. These numbers are the window's
// layout that users and the tests know: they stay as they are.
#pragma once

inline constexpr char kMainCaption[] = "Qarvel $V"; // "$V" becomes the file version
inline constexpr char kPlacementSection[] = "MainWindow";

inline constexpr int kClientWidth = 457;
inline constexpr int kClientHeight = 432;
inline constexpr int kDesignLeft = 331;
inline constexpr int kDesignTop = 365;

// Every number here is in pixels at 96 dpi; a window at another DPI scales
// it (at 96 it stays exact).
inline constexpr int kDesignDpi = 96;
constexpr int ScaledToDpi(int pixels, int dpi)
{
    const long long scaled = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((scaled >= 0 ? scaled + kDesignDpi / 2 : scaled - kDesignDpi / 2) / kDesignDpi);
}

inline constexpr int kToolbarHeight = 22;
inline constexpr int kToolButtonWidth = 23;
inline constexpr int kToolSeparatorWidth = 8;
inline constexpr int kListHeight = 201;
inline constexpr int kSplitterHeight = 3;
inline constexpr int kPanelHeight = 25;

// The summary label keeps this size whatever its text and the window's width.
inline constexpr int kLabelLeft = 8;
inline constexpr int kLabelTop = 6;
inline constexpr int kLabelWidth = 437;
inline constexpr int kLabelHeight = 14;

// Arial at a character height of 11 pixels (about 8 points at 96 dpi).
inline constexpr char kFontName[] = "Arial";
inline constexpr int kFontPixels = 11;

// Dragging the splitter leaves the list and the hex view at least this high.
inline constexpr int kMinPaneHeight = 30;

// The format list's columns; a width of 0 fits the column to its widest
// text, header included, refitted whenever a row is added.
struct TFormatColumn {
    const char* Header;
    int Width;
};
inline constexpr int kFormatColumnCount = 4;
inline constexpr TFormatColumn kFormatColumns[kFormatColumnCount] = {
    {"Name", 0},
    {"TYMED", 0},
    {"Aspect", 0},
    {"Size", 60},
};
