#include "win/ui/WindowObject.h"

#include "core/OsError.h"
#include "core/Utf.h"

#include <stdexcept>

void RegisterWindowClass(const TWindowClass& description)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    // Set before the lookup, which needs the structure's size just as the registration does.
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, description.Name, &windowClass))
        return;
    windowClass.style = description.Style;
    windowClass.lpfnWndProc = description.Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = description.Icon;
    windowClass.hCursor = LoadCursorW(nullptr, description.Cursor);
    windowClass.hbrBackground = description.Background;
    windowClass.lpszClassName = description.Name;
    // The system's error code goes into the exception, so the message tells why no window of this
    // class can be created.
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error(OsErrorMessage("Cannot register the window class", Utf8Text(description.Name),
                                                GetLastError()));
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}
