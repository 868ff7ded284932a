#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xlsx/cell_value.h"
#include "xlsx/storage_budget.h"

namespace sorvane::xlsx {

enum class SheetKind : std::uint8_t { worksheet, chartsheet, other };

// The limits of a sheet in the xlsx format.
inline constexpr std::int64_t MAX_SHEET_ROWS = 1'048'576;
inline constexpr std::int64_t MAX_SHEET_COLUMNS = 16'384;

// One sheet of a workbook: immutable once built, so any number of threads may read it
// at once. Rows and columns count from 1.
class Worksheet {
  public:
    Worksheet() = default;

    SheetKind kind() const { return kind_; }

    // The largest row number of any cell the sheet stores, valued or not; 0 when none.
    std::int64_t max_row() const { return max_row_; }

    // The value at (row, col); an empty value outside the stored cells.
    // Throws std::out_of_range when row or col is below 1.
    CellValue cell(std::int64_t row, std::int64_t col) const;

    // The trimmed cell text at (row, col); throws like cell().
    std::string_view cell_text(std::int64_t row, std::int64_t col) const {
        return xlsx::cell_text(cell(row, col));
    }

    // Number of stored cells, valued or not.
    std::size_t stored_cell_count() const { return cells_.size(); }

    // Calls f(row, col, value) for every stored cell, row by row, column by column.
    template <typename F>
    void for_each_cell(F&& f) const {
        for (std::size_t span = 0; span < rows_.size(); ++span) {
            const std::size_t end =
                span + 1 < rows_.size() ? rows_[span + 1].first_cell : cells_.size();
            for (std::size_t i = rows_[span].first_cell; i < end; ++i) {
                const StoredCell& stored = cells_[i];
                f(static_cast<std::int64_t>(rows_[span].row), static_cast<std::int64_t>(stored.col),
                  CellValue{
                      stored.kind, stored.number,
                      std::string_view(text_.data() + stored.text_offset, stored.text_length)});
            }
        }
    }

  private:
    friend class WorksheetBuilder;

    // 24 bytes: a large sheet holds millions of these.
    struct StoredCell {
        double number;
        std::uint32_t row;
        std::uint32_t text_offset;
        std::uint32_t text_length;
        std::uint16_t col;  // up to 16,384
        CellKind kind;
    };
    struct RowSpan {
        std::uint32_t row;
        std::uint32_t first_cell;  // index into cells_; the row ends where the next begins
    };

    const StoredCell* find(std::int64_t row, std::int64_t col) const;

    SheetKind kind_ = SheetKind::worksheet;
    std::int64_t max_row_ = 0;
    std::vector<StoredCell> cells_;         // sorted by (row, col)
    std::vector<RowSpan> rows_;             // rows that have cells, ascending
    std::vector<std::uint32_t> row_index_;  // row -> index into rows_ + 1 (0: no cells), up to the
                                            // last row with cells; may be empty
    std::string text_;                      // all cell texts, back to back
};

// Builds a Worksheet from cells given in any order. A later value for the same cell
// replaces the earlier one. Used by the xlsx reader and by tests that build a sheet in
// memory.
static_assert(MAX_SHEET_COLUMNS <= 0xFFFF, "a column number fits a stored cell");

class WorksheetBuilder {
  public:
    // Charges every stored cell and text to `budget` when given (it must outlive the
    // builder), so that set() throws XlsxError once the workbook has stored too much.
    explicit WorksheetBuilder(SheetKind kind = SheetKind::worksheet,
                              StorageBudget* budget = nullptr);

    // Room for about this many cells; worth it only when the count is known, not claimed.
    void reserve(std::size_t cells, std::size_t text_bytes);

    // Stores a cell. Throws std::out_of_range outside the sheet limits, XlsxError beyond the
    // budget.
    void set(std::int64_t row, std::int64_t col, CellKind kind, std::string_view text,
             double number = 0.0);
    void set_text(std::int64_t row, std::int64_t col, std::string_view text) {
        set(row, col, CellKind::text, text);
    }
    // A text that many cells may share (a shared string), kept once per sheet under `key`:
    // a long string repeated in every cell costs its length once, not once per cell.
    void set_shared_text(std::int64_t row, std::int64_t col, std::size_t key,
                         std::string_view text);
    // A whole number, written out in decimal.
    void set_integer(std::int64_t row, std::int64_t col, std::int64_t value);
    // A real number, written out in its shortest round-trip form with at least one
    // digit after the point.
    void set_real(std::int64_t row, std::int64_t col, double value);
    void set_boolean(std::int64_t row, std::int64_t col, bool value);
    // A row that exists (a styled cell or row) without a value: it counts for max_row.
    void touch(std::int64_t row);
    // A merged range: its top-left cell shows the value, every other cell of it reads as
    // empty (as a spreadsheet shows it), and its rows count for max_row.
    void merge(std::int64_t first_row, std::int64_t first_col, std::int64_t last_row,
               std::int64_t last_col);

    Worksheet build() &&;

  private:
    struct MergedRange {
        std::uint32_t first_row, first_col, last_row, last_col;
    };
    void check_position(std::int64_t row, std::int64_t col) const;
    void keep_last_of_each_cell();
    void hide_merged_cells();
    std::uint32_t append_text(std::string_view text);
    void add(std::int64_t row, std::int64_t col, CellKind kind, std::uint32_t offset,
             std::uint32_t length, double number);

    SheetKind kind_;
    StorageBudget* budget_;
    std::int64_t max_row_ = 0;
    bool in_order_ = true;  // cells came row by row, column by column: no sort needed
    std::vector<Worksheet::StoredCell> pending_;
    std::string text_;
    std::unordered_map<std::size_t, std::pair<std::uint32_t, std::uint32_t>> shared_;
    std::vector<MergedRange> merged_;
};

// The shortest round-trip decimal form of a real number with at least one digit after
// the point: 12.0, 0.1, 1e-05, 1e+16 (the forms a score's cell text shows).
std::string format_real(double value);

// The same form written into `buffer` (at least 32 characters); gives its length.
std::size_t format_real_to(double value, char* buffer);

}  // namespace sorvane::xlsx
