#include "workbook_handles.h"

#include <stdexcept>

#include "diagnostics/outcome_lines.h"
#include "js_values.h"

namespace sorvane::web {

// The page reads the workbook from memory: it has no path to name.
constexpr std::string_view WORKBOOK_IN_MEMORY = "opened";

emscripten::val Workbook::sheetNames() const {
    return string_array(workbook_->sheet_names());
}

std::shared_ptr<const xlsx::Worksheet> Workbook::sheet(const std::string& name) const {
    auto found = workbook_->sheet(name);
    if (!found) {
        throw std::invalid_argument(diagnostics::no_sheet_reason(WORKBOOK_IN_MEMORY, name));
    }
    return found;
}

}  // namespace sorvane::web
