#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "score/row_map.h"

// The row map of a command-line tool: the one named, else the one the program reads.
namespace sorvane::tools {

// Reads `conf`, or without it the row map the program reads beside the tool (or, installed,
// the user's copy), writing the outcome of the reading to standard error in `lang`.
score::RowMap load_tool_row_map(const std::optional<std::string>& conf, std::string_view lang);

}  // namespace sorvane::tools
