#pragma once

#include <ostream>
#include <string_view>

namespace sorvane::tools {

// Writes `text` as a JSON string, quotes included. The output is always valid UTF-8: each
// byte that belongs to no well-formed UTF-8 sequence is written as U+FFFD, the replacement
// character, so that a damaged cell still shows where its text was broken.
void write_json_string(std::ostream& out, std::string_view text);

}  // namespace sorvane::tools
