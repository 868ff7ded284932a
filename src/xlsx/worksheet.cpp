#include "xlsx/worksheet.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

#include "xlsx/unicode_text.h"

namespace sorvane::xlsx {

std::string_view cell_text(const CellValue& value) { return text::trim(value.text); }

namespace {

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

const Worksheet::StoredCell* Worksheet::find(std::int64_t row, std::int64_t col) const {
    if (row > max_row_ || col > MAX_SHEET_COLUMNS || rows_.empty()) {
        return nullptr;
    }
    std::size_t span_index;
    if (!row_index_.empty()) {
        const std::uint32_t entry = row_index_[static_cast<std::size_t>(row)];
        if (entry == 0) {
            return nullptr;
        }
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
    const auto end = span_index + 1 < rows_.size()
                         ? cells_.begin() + rows_[span_index + 1].first_cell
                         : cells_.end();
    const auto it = std::lower_bound(
        begin, end, col, [](const StoredCell& cell, std::int64_t wanted) { return cell.col < wanted; });
    if (it == end || it->col != col) {
        return nullptr;
    }
    return &*it;
}

WorksheetBuilder::WorksheetBuilder(SheetKind kind) : kind_(kind) {}

void WorksheetBuilder::set(std::int64_t row, std::int64_t col, CellKind kind,
                           std::string_view text, double number) {
    if (row < 1 || col < 1 || row > MAX_SHEET_ROWS || col > MAX_SHEET_COLUMNS) {
        throw std::out_of_range("Cell reference outside the sheet: row " + std::to_string(row) +
                                ", column " + std::to_string(col));
    }
    max_row_ = std::max(max_row_, row);
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(text);
    pending_.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col),
                        static_cast<std::uint32_t>(pending_.size()), kind, offset,
                        static_cast<std::uint32_t>(text.size()), number});
}

void WorksheetBuilder::set_integer(std::int64_t row, std::int64_t col, std::int64_t value) {
    set(row, col, CellKind::integer, std::to_string(value), static_cast<double>(value));
}

void WorksheetBuilder::set_real(std::int64_t row, std::int64_t col, double value) {
    set(row, col, CellKind::real, format_real(value), value);
}

void WorksheetBuilder::set_boolean(std::int64_t row, std::int64_t col, bool value) {
    set(row, col, CellKind::boolean, value ? "True" : "False", value ? 1.0 : 0.0);
}

void WorksheetBuilder::touch(std::int64_t row) {
    if (row < 1 || row > MAX_SHEET_ROWS) {
        throw std::out_of_range("Row outside the sheet: " + std::to_string(row));
    }
    max_row_ = std::max(max_row_, row);
}

Worksheet WorksheetBuilder::build() && {
    std::sort(pending_.begin(), pending_.end(), [](const PendingCell& a, const PendingCell& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.col != b.col) return a.col < b.col;
        return a.sequence < b.sequence;
    });
    Worksheet sheet;
    sheet.kind_ = kind_;
    sheet.max_row_ = max_row_;
    sheet.text_ = std::move(text_);
    sheet.cells_.reserve(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const PendingCell& cell = pending_[i];
        // The last value given for a cell wins.
        if (i + 1 < pending_.size() && pending_[i + 1].row == cell.row &&
            pending_[i + 1].col == cell.col) {
            continue;
        }
        if (sheet.rows_.empty() || sheet.rows_.back().row != cell.row) {
            sheet.rows_.push_back({cell.row, static_cast<std::uint32_t>(sheet.cells_.size())});
        }
        sheet.cells_.push_back(
            {cell.col, cell.kind, cell.text_offset, cell.text_length, cell.number});
    }
    // A direct row index when it costs no more than a few words per stored cell.
    if (static_cast<std::size_t>(max_row_) <= 4 * sheet.cells_.size() + 4096) {
        sheet.row_index_.assign(static_cast<std::size_t>(max_row_) + 1, 0);
        for (std::size_t i = 0; i < sheet.rows_.size(); ++i) {
            sheet.row_index_[sheet.rows_[i].row] = static_cast<std::uint32_t>(i + 1);
        }
    }
    return sheet;
}

std::string format_real(double value) {
    if (value != value) return "nan";
    if (value == std::numeric_limits<double>::infinity()) return "inf";
    if (value == -std::numeric_limits<double>::infinity()) return "-inf";
    // The shortest round-trip digits, then laid out like the cell text shows numbers:
    // plain decimals for exponents -4..15, else d.ddde+XX.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e_at = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e_at);
    const int exponent = std::stoi(std::string(scientific.substr(e_at + 1)));
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    if (exponent < -4 || exponent >= 16) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) text += "0";
        return text + std::to_string(magnitude);
    }
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
        return sign + digits + std::string(integer_digits - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
}

}  // namespace sorvane::xlsx
