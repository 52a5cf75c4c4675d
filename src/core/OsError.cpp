/*
 * Turns a system error code into readable text, and joins that text to an action and a quoted
 * subject.
 */
#include "core/OsError.h"

#ifdef _WIN32
#include "core/Utf.h"

#include <windows.h>
#else
#include <cstring>
#endif

std::string OsErrorText(unsigned long code)
{
#ifdef _WIN32
    wchar_t* buffer = nullptr;
    // Inserts are ignored because no arguments are passed for placeholders in the system's text.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A zero length means no text was obtained, so the number itself is shown, as in "system error
    // 12345".
    std::string reason = length ? Utf16ToUtf8(buffer, length) : "system error " + std::to_string(code);
    LocalFree(buffer);
    // The system's texts end in a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason;
#else
    return std::strerror(static_cast<int>(code));
#endif
}

std::string OsErrorMessage(const std::string& what, const std::string& subject, unsigned long code)
{
    return what + " \"" + subject + "\": " + OsErrorText(code);
}
