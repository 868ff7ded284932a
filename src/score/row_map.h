#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace sorvane::score {

// The row map: row name to signed offset from a section's INF row.
using RowMap = std::map<std::string, std::int64_t, std::less<>>;

}  // namespace sorvane::score
