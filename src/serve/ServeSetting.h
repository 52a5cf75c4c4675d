// Where the request log's bound is kept.
#pragma once

#include <cstddef>

class TCustomIniFile;

// [Requests] MaxRows: how many requests the log keeps; the default when
// absent or below 1, at most a million.
std::size_t ReadServeLogRows(TCustomIniFile& settings);
