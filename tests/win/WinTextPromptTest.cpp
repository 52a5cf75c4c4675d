// The prompt the hex view's Find and Go to Offset ask with, a real modal
// dialog under Wine: built from its template, it shows the text and the
// choice given and hands back what it holds on OK, nothing on Cancel.
#include "WinTestWindow.h"
#include "win/ui/TextPrompt.h"

#include <gtest/gtest.h>

namespace {

// The user's answer, given once the dialog is up and holds its text.
struct TAnswer {
    static inline WORD Button = IDOK;
    static inline std::wstring Seen;
    static inline int SeenChoices = -1;

    static BOOL CALLBACK Find(HWND window, LPARAM found)
    {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
            *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            return;
        KillTimer(nullptr, timer);
        Seen.clear();
        SeenChoices = 0;
        EnumChildWindows(dialog, Read, 0);
        PostMessageW(dialog, WM_COMMAND, Button, 0);
    }

    static BOOL CALLBACK Read(HWND child, LPARAM)
    {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::wstring(name) == L"Edit") {
            wchar_t text[64] = {};
            GetWindowTextW(child, text, 64);
            Seen = text;
        } else if (std::wstring(name) == L"ComboBox") {
            SeenChoices = static_cast<int>(SendMessageW(child, CB_GETCOUNT, 0, 0));
        }
        return TRUE;
    }
};

TEST(WinTextPrompt, OkHandsBackTheTextAndTheChoiceCancelNothing)
{
    const TWindowHandle owner = CreateTestWindow();
    const struct {
        const char* name;
        std::vector<std::wstring> choices;
        WORD button;
        bool accepted;
        int seenChoices;
    } cases[] = {
        {"with choices, OK", {L"Hex bytes", L"Text (UTF-8)", L"Text (UTF-16)"}, IDOK, true, 3},
        {"without, OK", {}, IDOK, true, 0},
        {"Cancel", {L"one"}, IDCANCEL, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTextPrompt prompt{L"Find", L"&Find:", L"4D 5A", c.choices, c.choices.empty() ? 0 : 1};
        TAnswer::Button = c.button;
        ASSERT_NE(SetTimer(nullptr, 0, 20, TAnswer::Tick), 0u);
        EXPECT_EQ(AskText(owner.Get(), prompt), c.accepted);
        EXPECT_EQ(TAnswer::Seen, L"4D 5A");
        EXPECT_EQ(TAnswer::SeenChoices, c.seenChoices);
        EXPECT_EQ(prompt.Text, L"4D 5A");
        EXPECT_EQ(prompt.Choice, c.choices.empty() ? 0 : 1);
    }
}

} // namespace
