// Runs a command line against a clipboard the platform supplies, printing
// the same rows the window shows.
#pragma once

#include "cli/CommandLine.h"
#include "export/SavedIndex.h"
#include "ole/ComRef.h"
#include "ole/Ole.h"
#include "transfer/SelectionSource.h"

#include <iosfwd>
#include <string>
#include <vector>

class IBcFileIo;
class IServeLog;

// How the command line reaches the desktop's clipboard.
class ICliClipboard {
public:
    virtual ~ICliClipboard() = default;
    // The selection's data object and owner; no data, with the reason in
    // error, when it cannot be read. May throw: the run then fails.
    virtual TSelectionRead Read(TSelection which, std::string& error) = 0;
    // Starts counting the selection's changes, before the first Read, so
    // that one made while it is read is not lost; false, with the reason in
    // error, when changes cannot be watched.
    virtual bool StartWatching(TSelection which, std::string& error) = 0;
    // Returns once the selection has changed since StartWatching or the
    // last return; false, with the reason in error, when changes cannot be
    // waited for.
    virtual bool WaitForChange(TSelection which, std::string& error) = 0;
    // Makes entries (with their bytes) the selection's content, each under
    // its own name. Returns true once they are in place for good (Windows
    // keeps them after we exit) or, where we must serve them ourselves
    // (X11, Wayland), once another program has taken the selection; false,
    // with the reason in error, when they cannot be offered. log, when not
    // null, is told of every request served.
    virtual bool Offer(TSelection which, std::vector<TSavedEntry> entries, IServeLog* log, std::string& error) = 0;
};

enum TCliExitCode { kCliDone = 0, kCliFailed = 1, kCliBadUsage = 2 };

struct TCliContext {
    std::string Program; // as --help names it
    bool HasPrimary;
    ICliClipboard& Clipboard;
    IBcFileIo& Files;
    std::ostream& Out; // binary: --dump writes bytes
    std::ostream& Err;
};

// Parses args (without the program's name) and runs them; errors go to
// Err. Returns the exit code.
int RunCommandLine(const std::vector<std::string>& args, TCliContext& context);
