#pragma once

#include <memory>
#include <string>

#include "performance/performance_run.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::session {

// A run as Play asks for it: the sheet (holding its workbook until the run is over), the
// sheet's name for the log, and the settings.
struct RunRequest {
    std::shared_ptr<const xlsx::Worksheet> ws;
    std::string sheet_name;
    performance::RunSettings settings;
};

}  // namespace sorvane::session
