#pragma once

#include <cstdint>
#include <string_view>

namespace sorvane::xlsx {

// What a cell holds, as the workbook last saved it. Formulas are never read: a formula
// cell holds its cached result.
enum class CellKind : std::uint8_t {
    empty,
    integer,  // a number written without ".", "e" or "E"
    real,     // a number written with a point or an exponent (12.0 differs from 12)
    text,
    boolean,
    date_time,  // a number under a date format, or an ISO date cell
    time,       // a time of day without a date, or a duration under an elapsed-time format
    error,      // "#DIV/0!", "#N/A", ...
};

// One cell's value. `text` is the value written out: the characters of a text cell
// exactly as stored (not trimmed), the decimal form of a number, "True"/"False",
// the error code, or "YYYY-MM-DD HH:MM:SS" / "HH:MM:SS" for dates and times (".ffffff"
// added when there are fractions of a second; durations read "1 day, 2:03:04").
// `number` holds the numeric value of numbers, dates (serial days) and booleans (0/1).
// The view points into storage owned by the sheet and lives as long as the sheet.
struct CellValue {
    CellKind kind = CellKind::empty;
    double number = 0.0;
    std::string_view text;

    bool is_empty() const { return kind == CellKind::empty; }
};

// The kind's name in the JSON that describes a workbook: int, float, str, bool, datetime,
// time or error ("str" for an empty cell too).
std::string_view cell_kind_name(CellKind kind);

// The cell text: the value as text, trimmed of Unicode white space at both ends.
// Empty for an empty cell.
std::string_view cell_text(const CellValue& value);

}  // namespace sorvane::xlsx
