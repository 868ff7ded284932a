#pragma once

#include <cstdint>

namespace sorvane::performance {

// The whole-number settings of a run.
enum class WholeSetting { start_msr, transpose, volume };

// `whole` taken within the setting's bounds: a start measure beyond ±9×10^18 (further
// than any sheet reaches) and a transposition beyond ±10^15 (which leaves every pitch sum
// exact) are taken at the bound with their sign, and act as the number typed would; a
// volume is a note-on velocity, 0..127.
std::int64_t bound_setting(WholeSetting setting, std::int64_t whole);
// A finite real cut toward zero, then taken within the setting's bounds as above.
std::int64_t bound_setting(WholeSetting setting, double real);

}  // namespace sorvane::performance
