#include "serve/ServeSetting.h"

#include "bc/BcIniFile.h"
#include "serve/ServeLog.h"

#include <algorithm>

std::size_t ReadServeLogRows(TCustomIniFile& settings)
{
    constexpr std::int32_t kMostRows = 1000000;
    const std::int32_t rows = settings.ReadInteger("Requests", "MaxRows", 0);
    return rows < 1 ? kDefaultServeLogRows : static_cast<std::size_t>(std::min(rows, kMostRows));
}
