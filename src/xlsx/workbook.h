#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xlsx/worksheet.h"
#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {

// A workbook as last saved: its sheet names in workbook order (hidden sheets included) and
// each sheet's cached cell values. Read whole when opened and immutable afterwards, so any
// number of threads may read it at once. Held by shared ownership: a sheet handed out
// keeps its whole workbook alive.
class Workbook : public std::enable_shared_from_this<Workbook> {
  public:
    // Reads the .xlsx/.xlsm file at `path` whole. Throws XlsxError with a readable reason
    // when the file is missing, is no workbook, is damaged or exceeds the reader's limits.
    static std::shared_ptr<const Workbook> open(const std::string& path);

    // Reads a workbook from the bytes of an .xlsx file; throws like open().
    static std::shared_ptr<const Workbook> open_memory(std::string_view bytes);

    // A workbook made of sheets built in memory, in the given order (for tests and tools).
    static std::shared_ptr<const Workbook> from_sheets(
        std::vector<std::pair<std::string, Worksheet>> sheets);

    // The sheet names in workbook order.
    const std::vector<std::string>& sheet_names() const { return names_; }

    // The sheet of that exact name, or nullptr when the workbook has none. The sheet
    // shares ownership of the workbook.
    std::shared_ptr<const Worksheet> sheet(std::string_view name) const;

    // Whether the workbook counts dates from 1904 rather than 1900.
    bool date1904() const { return date1904_; }

    // Use open() or from_sheets(); public only so that make_shared can reach it.
    Workbook() = default;

  private:
    std::vector<std::string> names_;
    std::vector<Worksheet> sheets_;  // in the order of names_
    bool date1904_ = false;

    friend class WorkbookLoader;
};

}  // namespace sorvane::xlsx
