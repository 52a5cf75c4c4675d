// Which program a process is, for the texts that name the programs we deal
// with (an owner, a holder, a consumer of what we serve).
#pragma once

#include <cstdint>
#include <string>

// The executable's file name of a local process; empty when it is gone or
// the system tells us nothing of it.
std::string ProcessName(std::uint32_t pid);
