// The format list: a virtual report-view list control (LVS_OWNERDATA) that
// shows the inspection's rows, kept here with their descriptors; the
// control asks for the texts of the rows it draws, so a list of any length
// costs the window nothing.
#pragma once

#include "inspect/FormatInspection.h"
#include "win/ui/ControlTooltip.h"
#include "win/ui/WinHandles.h"
#include "window/MainWindowDesign.h"

#include <string>
#include <vector>

#include <windows.h>

class TFormatListView final : public IFormatRows {
public:
    // Creates the control with its four columns; its texts are answered
    // through the parent's notifications, which this object watches.
    TFormatListView(HWND parent, int id, const RECT& bounds);
    ~TFormatListView();
    TFormatListView(const TFormatListView&) = delete;
    TFormatListView& operator=(const TFormatListView&) = delete;

    HWND Handle() const { return FHandle; }
    // The fitted columns follow the font's text widths.
    void SetFont(HFONT font);
    // The Size column and the cells' padding scaled from 96 dpi; set before
    // the font that goes with it.
    void SetDpi(int dpi);

    void ClearRows() override;
    void AppendRow(const TFormatRow& row) override;
    void AppendRows(std::vector<TFormatRow> rows) override;
    // A row refreshed in place (its entry's bytes arrived); ignored past
    // the rows listed.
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
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    // LVN_GETDISPINFOW: a cell's text from the rows kept.
    void DisplayInfo(NMLVDISPINFOW& info);
    // LVN_ODFINDITEMW: the typed prefix, as a list holding its items finds it.
    int FindItem(const NMLVFINDITEMW& find) const;
    // Before the control handles a message: it hears how many rows there
    // are, if that changed, and the fitted columns grow to the texts of the
    // next rows not yet measured, a slice at a time, so that 100,000 rows
    // never keep the window from answering.
    void Sync();
    // Rows were appended: Sync comes with a message of its own at the latest.
    void SyncLater();
    TDropFormatInfo* RowData(int index) const;
    const std::string& CellText(const TFormatRow& row, int column) const;
    // Back to the headers' widths, as in an empty list.
    void FitColumns();
    // A fitted column grows to a wider text; the Size column stays as it is.
    void Widen(int column, int textWidth);
    // The fitted columns grow to row's texts; to those that differ from before's, when given.
    void WidenTo(const TFormatRow& row, const TFormatRow* before = nullptr);
    int TextWidth(const std::wstring& text) const;
    // The list's font, for measuring texts.
    void SelectFont(HFONT font);

    HWND FHandle;
    HWND FParent;
    TMemoryDC FMeasure;
    HGDIOBJ FFont = nullptr;
    int FDpi = kDesignDpi;
    int FTextWidths[kFormatColumnCount] = {};
    std::vector<TFormatRow> FRows;
    // Rows appended since the control last heard the count: told before the
    // control handles its next message, so a long listing is one update.
    bool FCountDue = false;
    bool FSyncPosted = false;
    bool FSyncing = false;      // Sync's own messages to the control do not sync again
    std::size_t FMeasured = 0;  // the rows before this one are measured
    bool FMeasuring = false;    // the timer that measures the rest is set
    // The cell text handed out last; the control copies it before asking again.
    std::wstring FCellText;
    TControlTooltip FTooltip;
};
