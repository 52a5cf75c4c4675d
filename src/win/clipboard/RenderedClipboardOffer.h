// Saved entries served on the Windows clipboard rendered on demand, so each
// program's request reaches us (WM_RENDERFORMAT) and can be logged; what is
// still unrendered when we let go is rendered then (WM_RENDERALLFORMATS), so
// the entries outlive us as PutOnClipboard's do.
#pragma once

#include "export/SavedIndex.h"
#include "serve/ServeLog.h"

#include <string>
#include <vector>

// Serves until another program empties the clipboard (true), or the console
// is interrupted (true, once every entry is rendered for good). False, with
// the reason in error, when the clipboard cannot be taken.
bool ServeOnClipboard(const std::vector<TSavedEntry>& entries, IServeLog& log, std::string& error);
