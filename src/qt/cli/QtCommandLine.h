// The Linux program's command line: `qarvel --list` and the rest run here,
// before any window is made, and never open one.
#pragma once

// True when there are arguments: the window takes none.
bool IsCommandLineRun(int argc, char** argv);

// Runs the command line and returns the exit code. The Qt application is
// made only once a command needs the desktop's clipboard.
int RunQtCommandLine(int& argc, char** argv);
