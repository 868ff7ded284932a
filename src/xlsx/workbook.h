#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/storage_budget.h"
#include "xlsx/worksheet.h"
#include "xlsx/xlsx_error.h"
#include "xlsx/zip_archive.h"

namespace sorvane::xlsx {

// The most sheets a workbook may list: far beyond any real one, and low enough that the
// cost of each sheet (a part opened, a window, a small table) stays bounded.
inline constexpr std::size_t max_sheets = 10'000;

// What reading one workbook may cost; the defaults suit any workbook a person writes.
struct ReaderLimits {
    InflateLimits inflate;
    std::size_t cells = StorageBudget::default_cells;  // stored cells and shared strings
    std::size_t text_bytes = StorageBudget::default_text_bytes;
};

// A workbook as last saved: its sheet names in workbook order (hidden sheets included, a
// sheet entry without a part left out) and each sheet's cached cell values. Read whole when opened
// and immutable afterwards, so any number of threads may read it at once. Held by shared ownership:
// a sheet handed out keeps its whole workbook alive.
class Workbook : public std::enable_shared_from_this<Workbook> {
  public:
    // Reads the .xlsx/.xlsm file at `path` whole. Throws XlsxError with a readable reason
    // when the file is missing, is no workbook, is damaged or exceeds the reader's limits:
    // what its parts inflate to, the cells and texts it stores (StorageBudget), max_sheets,
    // or sheets that share one part.
    static std::shared_ptr<const Workbook> open(const std::string& path,
                                                const ReaderLimits& limits = {});

    // Reads a workbook from the bytes of an .xlsx file; throws like open().
    static std::shared_ptr<const Workbook> open_memory(std::string_view bytes,
                                                       const ReaderLimits& limits = {});

    // The sheet names in workbook order.
    const std::vector<std::string>& sheet_names() const { return names_; }

    // The sheet of that exact name, or nullptr when the workbook has none. The sheet
    // shares ownership of the workbook.
    std::shared_ptr<const Worksheet> sheet(std::string_view name) const;

    // Use open() or open_memory(); public only so that make_shared can reach it.
    Workbook() = default;

  private:
    std::vector<std::string> names_;
    std::vector<Worksheet> sheets_;  // in the order of names_

    friend class WorkbookLoader;
};

}  // namespace sorvane::xlsx
