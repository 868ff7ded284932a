#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::performance {

class RunHost;

// The host's text of `key` with its "{}" replaced by `number` ("Loop: pass {}" gives
// "Loop: pass 2"); the text as it is when it has no "{}".
std::string numbered_text(RunHost& host, std::string_view key, std::int64_t number);

}  // namespace sorvane::performance
