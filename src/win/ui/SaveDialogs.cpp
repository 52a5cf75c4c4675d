/*
 * Asks for files, folders and confirmation through the standard Windows dialogs, with FOwner as
 * their owner window. A cancelled choice comes back as an empty optional, while a failed save
 * dialog or a chosen place without a file system path throws, so callers can tell the two apart.
 * Both folder questions share one helper and differ only in their title.
 */
#include "win/ui/SaveDialogs.h"

#include "core/Utf.h"

#include <commdlg.h>
#include <shlobj.h>

#include <stdexcept>
#include <vector>

std::optional<std::string> TWinSaveDialogs::ChooseFile(const std::string& defaultName)
{
    std::wstring name = WideText(defaultName);
    // Room for the longest path the dialog can give.
    std::vector<wchar_t> buffer(32768, L'\0');
    // Copies at most 32767 characters, so the last element of the zero-filled buffer still ends a
    // longer name.
    name.copy(buffer.data(), buffer.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FOwner;
    dialog.lpstrFilter = L"All files (*.*)\0*.*\0";
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (GetSaveFileNameW(&dialog))
        return Utf8Text(buffer.data());
    // GetSaveFileNameW returns FALSE for a cancel and for a failure alike; the extended error is
    // zero only for the cancel.
    if (DWORD error = CommDlgExtendedError())
        throw std::runtime_error("The save dialog failed with error " + std::to_string(error));
    return std::nullopt;
}

namespace {

std::optional<std::string> BrowseForFolder(HWND owner, const wchar_t* title)
{
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW dialog{};
    dialog.hwndOwner = owner;
    dialog.pszDisplayName = display;
    dialog.lpszTitle = title;
    dialog.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&dialog);
    if (!chosen)
        return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    BOOL isFolder = SHGetPathFromIDListW(chosen, path);
    // The shell allocated this item list for the caller. It is freed before the check below so
    // that the throwing path releases it too.
    CoTaskMemFree(chosen);
    if (!isFolder)
        throw std::runtime_error("The chosen place is not a folder");
    return Utf8Text(path);
}

} // namespace

std::optional<std::string> TWinSaveDialogs::ChooseFolder()
{
    return BrowseForFolder(FOwner, L"Save all entries into this folder:");
}

std::optional<std::string> TWinSaveDialogs::ChooseSavedFolder()
{
    return BrowseForFolder(FOwner, L"Offer the entries saved in this folder:");
}

bool TWinSaveDialogs::ConfirmReplace(const std::string& folder)
{
    // No is the default button, so pressing Enter by habit replaces nothing.
    return MessageBoxW(FOwner, WideText(ReplaceFolderQuestion(folder)).c_str(), L"Save All",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
