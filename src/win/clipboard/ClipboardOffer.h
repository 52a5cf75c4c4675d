// Saved entries put on the Windows clipboard for good, as qarvel-cli.exe
// --offer does without a log.
#pragma once

#include "export/SavedIndex.h"

#include <windows.h>

#include <string>
#include <vector>

// Empties the clipboard and puts each entry on it as global memory under
// its format (standard ones by number, others registered by name), in the
// saved order; owner becomes the clipboard's owner. The system keeps the
// blocks, so the entries stay after we exit. Entries that had no global
// memory when saved (GDI objects, metafiles, failed fetches) have nothing
// to put there and are left out. False, with the reason in error, when the
// clipboard cannot be opened or an entry cannot be put on it.
bool PutOnClipboard(HWND owner, const std::vector<TSavedEntry>& entries, std::string& error);

// Opens the clipboard for owner, waiting a read's deadline for a program
// that holds it open for a moment.
bool OpenClipboardSoon(HWND owner);
