#pragma once

#include <chrono>
#include <string>

namespace sorvane::tools {

// A time as seconds with six decimals ("1.200001"), rounded to the nearest microsecond.
std::string seconds_text(std::chrono::nanoseconds time);

}  // namespace sorvane::tools
