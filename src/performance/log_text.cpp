/*
 * Fetches a host text and puts a number into it, replacing just the first "{}" and leaving later
 * ones.
 */
#include "performance/log_text.h"

#include "performance/run_host.h"

namespace sorvane::performance {

std::string numbered_text(RunHost& host, std::string_view key, std::int64_t number) {
    std::string line = host.text(key);
    if (const auto at = line.find("{}"); at != std::string::npos) {
        line.replace(at, 2, std::to_string(number));
    }
    return line;
}

}  // namespace sorvane::performance
