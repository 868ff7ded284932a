/*
 * Turns the tempo and step cells of the first section's INF row into durations in seconds. A note
 * value is read as a fraction of a whole note, the tempo cell gives the length of a whole note,
 * and the public functions combine the two and divide by the speed factor. An unreadable note
 * value falls back to a quarter, whereas a tempo with "=" but no usable number throws.
 */
#include "score/tempo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "score/blank_text.h"
#include "score/decimal_number.h"
#include "score/sheet_layout.h"
#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::score {

namespace {

constexpr double FALLBACK_RATIO = 0.25;  // a quarter note
constexpr double DEFAULT_TEMPO = 100.0;
// Floor of the divisor: a factor of 0 would otherwise make durations infinite.
constexpr double SLOWEST_SPEED_FACTOR = 0.01;
constexpr std::int64_t STEP_COLUMN = 2;
constexpr std::int64_t TEMPO_COLUMN = 3;

}  // namespace

NoteValueReading read_note_value(std::string_view text) {
    const std::string_view value = text::trim(text);
    if (is_blank_text(value)) {
        return {FALLBACK_RATIO, false, false};
    }
    // Trailing points dot the value however many there are; points elsewhere are dropped.
    const bool dotted = value.ends_with('.');
    std::string digits;
    for (const char c : value) {
        if (c != '.') {
            digits += c;
        }
    }
    const auto number = parse_decimal_number(digits);
    // Zero is refused here because the number is a divisor below.
    if (!number || *number == 0.0) {
        return {FALLBACK_RATIO, false, false};
    }
    // A number was parsed, so a character other than a point exists. In "16.0" the text before the
    // last digit is "16.", which holds a point; in "8.." it is empty.
    const std::size_t last_digit = value.find_last_not_of('.');
    const bool inner_points = value.substr(0, last_digit).find('.') != std::string_view::npos;
    return {1.0 / *number * (dotted ? 1.5 : 1.0), true, inner_points};
}

double get_note_ratio(std::string_view text) {
    return read_note_value(text).ratio;
}

namespace {

// A whole note's duration in seconds at the written tempo, before the speed factor.
double written_whole_duration(const xlsx::Worksheet& ws, std::int64_t inf_row) {
    double tempo = DEFAULT_TEMPO;
    double reference_ratio = FALLBACK_RATIO;
    const std::string_view tempo_text = ws.cell_text(inf_row, TEMPO_COLUMN);
    // Without "=" the cell is ignored: "120" alone still means 100 quarters a minute.
    if (const auto equals = tempo_text.find('='); equals != std::string_view::npos) {
        reference_ratio = get_note_ratio(tempo_text.substr(0, equals));
        std::string_view per_minute = tempo_text.substr(equals + 1);
        // A second "=" ends the number, so "4=120=x" reads 120; with none, the whole rest is kept.
        per_minute = per_minute.substr(0, per_minute.find('='));
        const auto number = parse_decimal_number(per_minute);
        if (!number) {
            throw std::runtime_error("The tempo \"" + std::string(tempo_text) +
                                     "\" has no number after \"=\"");
        }
        if (*number == 0.0) {
            throw std::runtime_error("The tempo \"" + std::string(tempo_text) + "\" is zero");
        }
        tempo = *number;
    }
    // "4=120" gives 60 / 120 / 0.25, or 2 seconds.
    return 60.0 / tempo / reference_ratio;
}

// The note value of one step, from the first section's step cell.
double step_ratio(const xlsx::Worksheet& ws, const Section& first_section) {
    const std::int64_t inf_row = named_row(first_section, "INF", first_section.inf_r);
    return get_note_ratio(ws.cell_text(inf_row, STEP_COLUMN));
}

}  // namespace

double step_duration(const xlsx::Worksheet& ws, const Section& first_section, double speed_factor) {
    const std::int64_t inf_row = named_row(first_section, "INF", first_section.inf_r);
    const double full_dur = written_whole_duration(ws, inf_row);
    // With "4=120", step "8" and factor 1 this is 2 * 0.125, or 0.25 seconds.
    return full_dur * step_ratio(ws, first_section) / std::max(SLOWEST_SPEED_FACTOR, speed_factor);
}

double steps_per_quarter(const xlsx::Worksheet& ws, const Section& first_section) {
    // Tempo and speed cancel out, so a bad tempo cell cannot make this throw.
    return FALLBACK_RATIO / step_ratio(ws, first_section);
}

double whole_note_duration(const xlsx::Worksheet& ws, const Section& first_section,
                           double speed_factor) {
    const std::int64_t inf_row = named_row(first_section, "INF", first_section.inf_r);
    return written_whole_duration(ws, inf_row) / std::max(SLOWEST_SPEED_FACTOR, speed_factor);
}

}  // namespace sorvane::score
