#pragma once

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>
#include <vector>

// Writes small .xlsx workbooks for tests: worksheets with text cells, and chart sheets.
namespace sorvane::test {

struct TextCell {
    int row;  // from 1
    int col;  // from 1
    std::string text;
};

struct SheetSpec {
    std::string name;
    std::vector<TextCell> cells;
    bool chart = false;  // a chart sheet, which holds no cells
};

// A worksheet that is playable: "***" in cell A3.
inline SheetSpec playable(std::string name) {
    return {std::move(name), {{3, 1, "***"}}};
}

// A worksheet that is not playable.
inline SheetSpec plain(std::string name) {
    return {std::move(name), {{1, 1, "notes"}}};
}

inline SheetSpec chart_sheet(std::string name) {
    return {std::move(name), {}, true};
}

// Writes the sheets, in order, to `path`; throws std::runtime_error when it cannot.
inline void write_workbook(const std::string& path, const std::vector<SheetSpec>& sheets) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const SheetSpec& sheet : sheets) {
        if (sheet.chart) {
            lxw_chartsheet* chartsheet = workbook_add_chartsheet(workbook, sheet.name.c_str());
            lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_BAR);
            chart_add_series(chart, nullptr, "=Sheet1!$A$1:$A$2");
            chartsheet_set_chart(chartsheet, chart);
            continue;
        }
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
        for (const TextCell& cell : sheet.cells) {
            worksheet_write_string(worksheet, static_cast<lxw_row_t>(cell.row - 1),
                                   static_cast<lxw_col_t>(cell.col - 1), cell.text.c_str(),
                                   nullptr);
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace sorvane::test
