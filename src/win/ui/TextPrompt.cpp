#include "win/ui/TextPrompt.h"

#include "win/ui/WindowObject.h"

#include <cstdint>

namespace {

enum : int { idLabel = 100, idText, idChoices };

// A dialog template in memory: DLGTEMPLATE, then each DLGITEMTEMPLATE on a
// DWORD boundary, strings and class atoms as WORDs.
class TTemplate {
public:
    void Header(const wchar_t* caption, short width, short height, WORD items)
    {
        Align(4);
        Append(DLGTEMPLATE{DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, items, 0, 0,
                           width, height});
        Word(0);  // no menu
        Word(0);  // the standard class
        String(caption);
        Word(8);
        String(L"MS Shell Dlg");
    }

    void Item(DWORD style, short x, short y, short width, short height, WORD id, WORD classAtom,
              const wchar_t* text)
    {
        Align(4);
        Append(DLGITEMTEMPLATE{WS_CHILD | WS_VISIBLE | style, 0, x, y, width, height, id});
        Word(0xFFFF);
        Word(classAtom);
        String(text);
        Word(0);  // no creation data
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(FWords.data()); }

private:
    template <typename T> void Append(const T& value)
    {
        const auto* words = reinterpret_cast<const WORD*>(&value);
        FWords.insert(FWords.end(), words, words + sizeof(T) / sizeof(WORD));
    }
    void Word(WORD value) { FWords.push_back(value); }
    void String(const wchar_t* text)
    {
        for (; *text; ++text)
            Word(static_cast<WORD>(*text));
        Word(0);
    }
    void Align(std::size_t bytes)
    {
        while (FWords.size() * sizeof(WORD) % bytes != 0)
            Word(0);
    }

    std::vector<WORD> FWords;
};

constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;
constexpr WORD kComboBox = 0x0085;

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* prompt = reinterpret_cast<TTextPrompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        prompt = reinterpret_cast<TTextPrompt*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetDlgItemTextW(dialog, idText, prompt->Text.c_str());
        HWND choices = GetDlgItem(dialog, idChoices);
        for (const std::wstring& choice : prompt->Choices)
            SendMessageW(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
        SendMessageW(choices, CB_SETCURSEL, static_cast<WPARAM>(prompt->Choice), 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            prompt->Text = WindowText(GetDlgItem(dialog, idText));
            if (!prompt->Choices.empty())
                prompt->Choice = static_cast<int>(SendDlgItemMessageW(dialog, idChoices, CB_GETCURSEL, 0, 0));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

bool AskText(HWND owner, TTextPrompt& prompt)
{
    const bool withChoices = !prompt.Choices.empty();
    TTemplate dialog;
    dialog.Header(prompt.Caption.c_str(), 220, withChoices ? 74 : 56, withChoices ? 5 : 4);
    dialog.Item(SS_LEFT, 7, 7, 206, 10, idLabel, kStatic, prompt.Label.c_str());
    dialog.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 19, 206, 13, idText, kEdit, L"");
    short buttonsTop = 37;
    if (withChoices) {
        dialog.Item(WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 7, 37, 206, 60, idChoices, kComboBox, L"");
        buttonsTop = 55;
    }
    dialog.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 109, buttonsTop, 50, 14, IDOK, kButton, L"OK");
    dialog.Item(WS_TABSTOP | BS_PUSHBUTTON, 163, buttonsTop, 50, 14, IDCANCEL, kButton, L"Cancel");
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, PromptProc,
                                                   reinterpret_cast<LPARAM>(&prompt));
    return result == IDOK;
}
