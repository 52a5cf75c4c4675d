// Who reads what we write into a pipe: Wayland hands us only the pipe, so
// the program behind a request is the other process that holds it.
#pragma once

#include <string>

// The executable name of a process other than ours with the pipe of fd
// open, as /proc shows it; empty when none can be seen (another user's
// processes hide their descriptors).
std::string PipePeerProcess(int fd);
