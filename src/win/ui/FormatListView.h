// The format list: a report-view list control that shows the inspection's
// rows, each row carrying its descriptor as the item's data.
#pragma once

#include "inspect/FormatInspection.h"
#include "win/ui/ControlTooltip.h"
#include "win/ui/WinHandles.h"
#include "window/MainWindowDesign.h"

#include <string>

#include <windows.h>

class TFormatListView final : public IFormatRows {
public:
    // Creates the control with its four columns.
    TFormatListView(HWND parent, int id, const RECT& bounds);

    HWND Handle() const { return FHandle; }
    // The fitted columns follow the font's text widths.
    void SetFont(HFONT font);
    // The Size column and the cells' padding scaled from 96 dpi; set before
    // the font that goes with it.
    void SetDpi(int dpi);

    void ClearRows() override;
    void AppendRow(const TFormatRow& row) override;
    void ReplaceRow(std::size_t index, const TFormatRow& row) override;

    // The selected row's descriptor; false when no row is selected.
    bool Selected(TDropFormatInfo*& data) const;
    // The row at a point of the screen; false off the rows.
    bool RowAt(POINT screen, TDropFormatInfo*& data) const;

    // Answers the list's NM_CUSTOMDRAW: a row without bytes is greyed,
    // unlike an empty one.
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;

    // The text shown while the pointer rests on the list.
    void SetTooltip(const std::string& text);
    std::string Tooltip() const;

private:
    // Back to the headers' widths, as in an empty list.
    void FitColumns();
    // A fitted column grows to a wider text; the Size column stays as it is.
    void Widen(int column, int textWidth);

    HWND FHandle;
    int FDpi = kDesignDpi;
    int FTextWidths[kFormatColumnCount] = {};
    TControlTooltip FTooltip;
};
