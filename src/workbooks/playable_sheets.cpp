#include "workbooks/playable_sheets.h"

#include "score/sheet_layout.h"

namespace sorvane::workbooks {

std::vector<std::string> playable_sheets(const xlsx::Workbook& wb) {
    std::vector<std::string> names;
    for (const std::string& name : wb.sheet_names()) {
        // A chart sheet holds no cells, so its cell A3 never marks it playable.
        const auto sheet = wb.sheet(name);
        if (sheet && score::is_playable_sheet(*sheet)) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace sorvane::workbooks
