/*
 * Turns a duration into decimal seconds.
 */
#include "seconds_text.h"

#include <cstdio>

namespace sorvane::tools {

std::string seconds_text(std::chrono::nanoseconds time) {
    const long long micros = std::chrono::round<std::chrono::microseconds>(time).count();
    char text[32];
    // 1200001 microseconds split into 1 and 1; the zero padding makes that 1.200001.
    std::snprintf(text, sizeof text, "%lld.%06lld", micros / 1000000, micros % 1000000);
    return text;
}

}  // namespace sorvane::tools
