/*
 * Collects cells in a builder, packs them into compact sorted arrays and answers lookups by
 * position from those. The value setters go through append_text and add, which fill one text
 * buffer and one pending list and note whether the cells came in order. build() sorts if it must,
 * hides merged cells, then moves both into a Worksheet and derives the row tables. That order is
 * required, since the merge sweep, the row spans and the binary searches all rely on sorted cells.
 * Reads go from cell() through find(). The number formatting at the end supplies the text that
 * set_real stores.
 */
#include "xlsx/worksheet.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <string>

#include "text/real_chars.h"
#include "text/unicode_text.h"

namespace sorvane::xlsx {

std::string_view cell_text(const CellValue& value) {
    return text::trim(value.text);
}

std::string_view cell_kind_name(CellKind kind) {
    switch (kind) {
        case CellKind::integer:
            return "int";
        case CellKind::real:
            return "float";
        case CellKind::boolean:
            return "bool";
        case CellKind::date_time:
            return "datetime";
        case CellKind::time:
            return "time";
        case CellKind::error:
            return "error";
        // Empty cells share the name of text cells, so the name alone does not tell them apart.
        case CellKind::text:
        case CellKind::empty:
            break;
    }
    return "str";
}

namespace {

// Guards reads, and only from below: a position past the far edge is no error, as find() answers
// nullptr and the caller gets an empty value.
void check_position(std::int64_t row, std::int64_t col) {
    if (row < 1 || col < 1) {
        throw std::out_of_range("Row or column values must be at least 1 (row " +
                                std::to_string(row) + ", column " + std::to_string(col) + ")");
    }
}

}  // namespace

CellValue Worksheet::cell(std::int64_t row, std::int64_t col) const {
    check_position(row, col);
    const StoredCell* stored = find(row, col);
    if (stored == nullptr) {
        return {};
    }
    return {stored->kind, stored->number,
            std::string_view(text_.data() + stored->text_offset, stored->text_length)};
}

// Finds the row's span first, by direct index or binary search, then searches that span by column.
// Expects row and col of at least 1, which cell() has checked.
const Worksheet::StoredCell* Worksheet::find(std::int64_t row, std::int64_t col) const {
    if (row > max_row_ || col > MAX_SHEET_COLUMNS || rows_.empty()) {
        return nullptr;
    }
    std::size_t span_index;
    if (!row_index_.empty()) {
        const auto at = static_cast<std::size_t>(row);
        // max_row_ can lie beyond the last row that has cells, because touch() and merge() raise
        // it too, so the index may be shorter than the row asked for.
        const std::uint32_t entry = at < row_index_.size() ? row_index_[at] : 0;
        if (entry == 0) {
            return nullptr;
        }
        // Entries are stored one too high, so that 0 can mean a row without cells.
        span_index = entry - 1;
    } else {
        const auto it = std::lower_bound(
            rows_.begin(), rows_.end(), row,
            [](const RowSpan& span, std::int64_t wanted) { return span.row < wanted; });
        if (it == rows_.end() || it->row != row) {
            return nullptr;
        }
        span_index = static_cast<std::size_t>(it - rows_.begin());
    }
    const auto begin = cells_.begin() + rows_[span_index].first_cell;
    // A span stores only its start; the last row has no successor and runs to the end of cells_.
    const auto end = span_index + 1 < rows_.size()
                         ? cells_.begin() + rows_[span_index + 1].first_cell
                         : cells_.end();
    const auto it = std::lower_bound(
        begin, end, col,
        [](const StoredCell& cell, std::int64_t wanted) { return cell.col < wanted; });
    // lower_bound gives the first cell at or after the column, which may be a later one.
    if (it == end || it->col != col) {
        return nullptr;
    }
    return &*it;
}

WorksheetBuilder::WorksheetBuilder(SheetKind kind, StorageBudget* budget)
    : kind_(kind), budget_(budget) {}

// Checks both ends, unlike the check for reads, because add() narrows the numbers without looking
// at them again.
void WorksheetBuilder::check_position(std::int64_t row, std::int64_t col) const {
    if (row < 1 || col < 1 || row > MAX_SHEET_ROWS || col > MAX_SHEET_COLUMNS) {
        throw std::out_of_range("Cell reference outside the sheet: row " + std::to_string(row) +
                                ", column " + std::to_string(col));
    }
}

std::uint32_t WorksheetBuilder::append_text(std::string_view text) {
    // Offsets and lengths are stored in 32 bits, so the buffer may not outgrow them. The check
    // comes before the charge, so a refused text is not counted.
    if (text_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("The cell texts of one sheet exceed 4 GiB");
    }
    if (budget_ != nullptr)
        budget_->charge_text(text.size());
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(text);
    return offset;
}

// Takes a position already checked and a text already appended. The sheet limits make the casts
// lossless: rows reach 1,048,576 and columns 16,384.
void WorksheetBuilder::add(std::int64_t row, std::int64_t col, CellKind kind, std::uint32_t offset,
                           std::uint32_t length, double number) {
    const auto r = static_cast<std::uint32_t>(row);
    const auto c = static_cast<std::uint16_t>(col);
    if (!pending_.empty() && in_order_) {
        const Worksheet::StoredCell& last = pending_.back();
        // Strictly ascending: a repeated position also counts as out of order, which makes build()
        // run the step that drops duplicates. Once false, the flag stays false.
        in_order_ = last.row < r || (last.row == r && last.col < c);
    }
    max_row_ = std::max(max_row_, row);
    if (budget_ != nullptr)
        budget_->charge_cell();
    // A later value for the same cell is appended too, so both are charged to the budget although
    // one survives.
    pending_.push_back({number, r, offset, length, c, kind});
}

void WorksheetBuilder::reserve(std::size_t cells, std::size_t text_bytes) {
    pending_.reserve(cells);
    text_.reserve(text_bytes);
}

void WorksheetBuilder::set(std::int64_t row, std::int64_t col, CellKind kind, std::string_view text,
                           double number) {
    check_position(row, col);
    const std::uint32_t offset = append_text(text);
    add(row, col, kind, offset, static_cast<std::uint32_t>(text.size()), number);
}

// The first text given for a key is the one kept; later calls with that key reuse its offset and
// length and ignore their own text. Each call still stores, and charges, a cell of its own.
void WorksheetBuilder::set_shared_text(std::int64_t row, std::int64_t col, std::size_t key,
                                       std::string_view text) {
    check_position(row, col);
    auto [it, inserted] = shared_.try_emplace(key);
    if (inserted) {
        it->second = {append_text(text), static_cast<std::uint32_t>(text.size())};
    }
    add(row, col, CellKind::text, it->second.first, it->second.second, 0.0);
}

void WorksheetBuilder::set_integer(std::int64_t row, std::int64_t col, std::int64_t value) {
    set(row, col, CellKind::integer, std::to_string(value), static_cast<double>(value));
}

void WorksheetBuilder::set_real(std::int64_t row, std::int64_t col, double value) {
    char buffer[32];
    set(row, col, CellKind::real, std::string_view(buffer, format_real_to(value, buffer)), value);
}

void WorksheetBuilder::set_boolean(std::int64_t row, std::int64_t col, bool value) {
    set(row, col, CellKind::boolean, value ? "True" : "False", value ? 1.0 : 0.0);
}

// Stores no cell and charges nothing, so the row is visible only through max_row().
void WorksheetBuilder::touch(std::int64_t row) {
    if (row < 1 || row > MAX_SHEET_ROWS) {
        throw std::out_of_range("Row outside the sheet: " + std::to_string(row));
    }
    max_row_ = std::max(max_row_, row);
}

void WorksheetBuilder::merge(std::int64_t first_row, std::int64_t first_col, std::int64_t last_row,
                             std::int64_t last_col) {
    check_position(first_row, first_col);
    check_position(last_row, last_col);
    if (last_row < first_row || last_col < first_col) {
        std::swap(first_row, last_row);
        std::swap(first_col, last_col);
    }
    // A single cell has no other cells to hide, so no range is kept for it.
    if (first_row == last_row && first_col == last_col) {
        return;
    }
    max_row_ = std::max(max_row_, std::max(first_row, last_row));
    // Each axis is ordered on its own, so the stored range runs from top left to bottom right
    // whichever corners were given. The sweep in hide_merged_cells() depends on that.
    merged_.push_back({static_cast<std::uint32_t>(std::min(first_row, last_row)),
                       static_cast<std::uint32_t>(std::min(first_col, last_col)),
                       static_cast<std::uint32_t>(std::max(first_row, last_row)),
                       static_cast<std::uint32_t>(std::max(first_col, last_col))});
}

// Marks the hidden cells of merged ranges as empty, in one sweep down the sorted cells:
// the ranges that cover the current row are kept ordered by first column, so each cell
// costs one lookup however many ranges the sheet has.
void WorksheetBuilder::hide_merged_cells() {
    if (merged_.empty())
        return;
    // Sorted by first row, so next_range only moves forward as the sweep goes down.
    std::sort(merged_.begin(), merged_.end(),
              [](const MergedRange& a, const MergedRange& b) { return a.first_row < b.first_row; });
    using Active = std::multimap<std::uint32_t, const MergedRange*>;  // by first column
    // A multimap iterator stays valid while other entries come and go, which is why the expiry
    // queue can hold on to them.
    Active active;
    using Expiry = std::pair<std::uint32_t, Active::iterator>;  // last row, entry
    // priority_queue puts the greatest element on top; the reversed comparison brings up the range
    // that ends soonest.
    const auto later = [](const Expiry& a, const Expiry& b) { return a.first > b.first; };
    std::priority_queue<Expiry, std::vector<Expiry>, decltype(later)> expiries(later);
    std::size_t next_range = 0;
    std::uint32_t current_row = 0;
    for (Worksheet::StoredCell& cell : pending_) {
        // Rows count from 1, so the first cell always enters here and sets up the active ranges.
        if (cell.row != current_row) {
            current_row = cell.row;
            while (!expiries.empty() && expiries.top().first < current_row) {
                active.erase(expiries.top().second);
                expiries.pop();
            }
            while (next_range < merged_.size() && merged_[next_range].first_row <= current_row) {
                const MergedRange& range = merged_[next_range++];
                // Rows without cells are never visited, so a range may have ended before the sweep
                // reaches it; such a range is passed over.
                if (range.last_row >= current_row) {
                    expiries.emplace(range.last_row, active.emplace(range.first_col, &range));
                }
            }
        }
        // Steps back from the first range that starts right of the cell to the nearest one
        // starting at or left of it. Among ranges that do not overlap, no other can cover the
        // cell.
        auto it = active.upper_bound(cell.col);
        if (it == active.begin())
            continue;
        const MergedRange& range = *std::prev(it)->second;
        // For a range over rows 2 to 3 and columns 2 to 4, the cell (2, 2) keeps its value, (2, 3)
        // and (3, 2) are emptied, and (2, 5) is left alone because 5 is past the last column.
        const bool top_left = cell.row == range.first_row && cell.col == range.first_col;
        if (cell.col <= range.last_col && !top_left) {
            cell.kind = CellKind::empty;
        }
    }
}

// Sorts the cells by position; of two values given for one cell the later one stays.
void WorksheetBuilder::keep_last_of_each_cell() {
    // Stable, so that the later of two values for one cell ends up last.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Worksheet::StoredCell& a, const Worksheet::StoredCell& b) {
                         return a.row != b.row ? a.row < b.row : a.col < b.col;
                     });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // After the sort, values for one cell are neighbours, and only the last of them has no
        // equal successor. Given (1,1)=5, (1,1)=7 and (1,2)=9, the 7 and the 9 remain.
        const bool replaced = i + 1 < pending_.size() && pending_[i + 1].row == pending_[i].row &&
                              pending_[i + 1].col == pending_[i].col;
        if (!replaced)
            pending_[kept++] = pending_[i];
    }
    pending_.resize(kept);
}

namespace {

// Gives back the room a growing container kept beyond what it holds, when that is much.
template <typename Container>
void trim_room(Container& container) {
    // With 800 elements up to 164 spare places are tolerated; shrinking for less would cost a copy
    // for little gain.
    if (container.capacity() - container.size() > container.size() / 8 + 64)
        container.shrink_to_fit();
}

}  // namespace

// Callable only on an rvalue, because it moves the cells and texts out; the builder is not meant
// to be used afterwards.
Worksheet WorksheetBuilder::build() && {
    if (!in_order_)
        keep_last_of_each_cell();
    hide_merged_cells();
    if (!merged_.empty()) {
        // Has to come before the row spans are made, since they hold indexes into the cells. The
        // texts of removed cells remain in text_, where nothing refers to them.
        std::erase_if(pending_, [](const Worksheet::StoredCell& cell) {
            return cell.kind == CellKind::empty;
        });
    }
    trim_room(pending_);
    trim_room(text_);
    Worksheet sheet;
    sheet.kind_ = kind_;
    sheet.max_row_ = max_row_;
    sheet.text_ = std::move(text_);
    sheet.cells_ = std::move(pending_);
    for (std::size_t i = 0; i < sheet.cells_.size(); ++i) {
        const std::uint32_t row = sheet.cells_[i].row;
        // One span per distinct row: cells in rows 1, 1 and 3 give the spans (1, 0) and (3, 2).
        if (sheet.rows_.empty() || sheet.rows_.back().row != row) {
            sheet.rows_.push_back({row, static_cast<std::uint32_t>(i)});
        }
    }
    trim_room(sheet.rows_);
    // A direct row index only where the rows with cells are dense: it then costs no more
    // than a few words per such row; elsewhere a binary search over the rows serves.
    const std::size_t last_row = sheet.rows_.empty() ? 0 : sheet.rows_.back().row;
    // With 100 rows in use, a last row of 400 still gets an index and 401 does not. An empty
    // row_index_ is what tells find() to search instead.
    if (!sheet.rows_.empty() && last_row <= 4 * sheet.rows_.size()) {
        sheet.row_index_.assign(last_row + 1, 0);
        for (std::size_t i = 0; i < sheet.rows_.size(); ++i) {
            // Rows 1 and 3 give the index 0, 1, 0, 2, where row 2 reads as having no cells.
            sheet.row_index_[sheet.rows_[i].row] = static_cast<std::uint32_t>(i + 1);
        }
    }
    return sheet;
}

// Writes no terminator; the returned length alone marks the end. The cases below stay within the
// 32 characters the buffer must have.
std::size_t format_real_to(double value, char* buffer) {
    const auto put = [&](std::string_view text) {
        std::memcpy(buffer, text.data(), text.size());
        return text.size();
    };
    // NaN is the one value that differs from itself. It and the infinities leave here because the
    // steps below need digits and an exponent.
    if (value != value)
        return put("nan");
    if (value == std::numeric_limits<double>::infinity())
        return put("inf");
    if (value == -std::numeric_limits<double>::infinity())
        return put("-inf");
    // The shortest round-trip digits, then laid out like the cell text shows numbers:
    // plain decimals for exponents -4..15, else d.ddde+XX.
    char scientific[40];
    const auto result = text::write_real_chars(scientific, scientific + sizeof scientific, value);
    const char* end = result.ptr;
    const char* p = scientific;
    std::size_t n = 0;
    if (*p == '-') {
        buffer[n++] = '-';
        ++p;
    }
    char digits[24];
    std::size_t digit_count = 0;
    // Gathers the digits without the point, so 12.34, written as 1.234e+01, becomes 1234 with
    // exponent 1, and each layout places the point anew.
    while (p < end && *p != 'e') {
        if (*p != '.')
            digits[digit_count++] = *p;
        ++p;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -4 || exponent >= 16) {
        buffer[n++] = digits[0];
        if (digit_count > 1) {
            buffer[n++] = '.';
            std::memcpy(buffer + n, digits + 1, digit_count - 1);
            n += digit_count - 1;
        }
        buffer[n++] = 'e';
        buffer[n++] = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits: 1e-05, not 1e-5.
        if (magnitude < 10)
            buffer[n++] = '0';
        const auto written = std::to_chars(buffer + n, buffer + n + 4, magnitude);
        return static_cast<std::size_t>(written.ptr - buffer);
    }
    if (exponent < 0) {
        buffer[n++] = '0';
        buffer[n++] = '.';
        // The first digit stands at place -exponent after the point, so one zero fewer goes before
        // it: digits 12 with exponent -4 give 0.00012.
        for (int i = 0; i < -exponent - 1; ++i)
            buffer[n++] = '0';
        std::memcpy(buffer + n, digits, digit_count);
        return n + digit_count;
    }
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    // The digits end at or before the point, so zeros fill the gap and ".0" keeps the text
    // recognisable as a real: 12 with exponent 3 gives 1200.0, and zero gives 0.0.
    if (digit_count <= integer_digits) {
        std::memcpy(buffer + n, digits, digit_count);
        n += digit_count;
        for (std::size_t i = digit_count; i < integer_digits; ++i)
            buffer[n++] = '0';
        buffer[n++] = '.';
        buffer[n++] = '0';
        return n;
    }
    // The point falls inside the digits: 1234 with exponent 1 has two integer digits and gives
    // 12.34.
    std::memcpy(buffer + n, digits, integer_digits);
    n += integer_digits;
    buffer[n++] = '.';
    std::memcpy(buffer + n, digits + integer_digits, digit_count - integer_digits);
    return n + digit_count - integer_digits;
}

std::string format_real(double value) {
    char buffer[32];
    return std::string(buffer, format_real_to(value, buffer));
}

}  // namespace sorvane::xlsx
