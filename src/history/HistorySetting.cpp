/*
 * Reads the history budget from the settings and converts it from mebibytes to bytes.
 */
#include "history/HistorySetting.h"

#include "bc/BcIniFile.h"
#include "history/History.h"

std::uint64_t ReadHistoryBudget(TCustomIniFile& settings)
{
    const std::int32_t mebibytes = settings.ReadInteger("History", "BudgetMiB", -1);
    // Widened before the shift, since 4096 MiB would not fit 32 bits; 256 becomes 268435456.
    return mebibytes < 0 ? kDefaultHistoryBudget : static_cast<std::uint64_t>(mebibytes) << 20;
}
