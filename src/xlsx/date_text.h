#pragma once

#include <optional>
#include <string_view>

#include "xlsx/cell_value.h"

// Dates and times as cell text: a spreadsheet serial number or an ISO 8601 text turned
// into "YYYY-MM-DD HH:MM:SS", "HH:MM:SS" (a time of day) or, for durations,
// "[D day[s], ]H:MM:SS". Fractions of a second are kept to the millisecond and shown as
// ".ffffff" only when present.
namespace sorvane::xlsx {

struct DateText {
    CellKind kind = CellKind::date_time;
    char text[48] = {};
    unsigned char length = 0;

    std::string_view view() const { return {text, length}; }
};

// A serial number under a date or time format, in the 1900 or the 1904 date system. The
// 1900 system counts the 29th of February 1900 that never was, as the format does: serial
// 1 is 1900-01-01 and serial 61 is 1900-03-01. Values in [0, 1) are a time of day. Nothing
// when the date falls outside the years 1 to 9999.
std::optional<DateText> serial_date_text(double serial, bool date1904);

// A serial number under an elapsed-time format: a duration in days.
std::optional<DateText> duration_text(double days);

// An ISO 8601 date, time or both ("2021-01-01", "10:10:10", "2021-01-01T10:10:10.5Z").
// Nothing when the text is not such a value.
std::optional<DateText> iso_date_text(std::string_view iso);

}  // namespace sorvane::xlsx
