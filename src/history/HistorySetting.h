// Where the history's memory budget is kept.
#pragma once

#include <cstdint>

class TCustomIniFile;

// [History] BudgetMiB, in mebibytes; 256 when absent or negative; 0 keeps
// nothing.
std::uint64_t ReadHistoryBudget(TCustomIniFile& settings);
