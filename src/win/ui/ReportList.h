// The list views and child controls of the program's side windows (History,
// Requests): a report list with its column headers, rows of texts.
#pragma once

#include "core/Utf.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

// A visible child control of parent with the given class, text, style and id.
HWND CreateChild(HWND parent, const wchar_t* className, const std::string& text, DWORD style, int id,
                 DWORD exStyle = 0);

// A report list view of whole-row selection with a header per column.
HWND CreateReportList(HWND parent, const char* const* columns, std::size_t count, DWORD style, int id);
template <std::size_t N>
HWND CreateReportList(HWND parent, const std::array<const char*, N>& columns, DWORD style, int id)
{
    return CreateReportList(parent, columns.data(), N, style, id);
}

// Appends a row of texts, a column each.
void AppendRow(HWND list, const std::string* texts, std::size_t count);
template <std::size_t N>
void AppendRow(HWND list, const std::array<std::string, N>& texts)
{
    AppendRow(list, texts.data(), N);
}

// Each column as wide as its widest text, header included: times, owners
// and entry names are read whole, not cut.
void FitColumns(HWND list, std::size_t columns);

bool IsRowSelected(HWND list, int row);
// The focused row; -1 for none.
int FocusedRow(HWND list);
