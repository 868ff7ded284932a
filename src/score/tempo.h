#pragma once

#include <string_view>

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::score {

struct Section;

// A note value as a fraction of a whole note ("4" is 0.25, "8." is 0.1875); 0.25 for
// what cannot be read.
double get_note_ratio(std::string_view text);

// How a note-value text reads: the ratio get_note_ratio gives, whether it came from the text
// rather than the fallback, and whether points inside the text were dropped ("16.0" reads
// as "160").
struct NoteValueReading {
    double ratio = 0.25;
    bool read = false;
    bool inner_points_dropped = false;
};
NoteValueReading read_note_value(std::string_view text);

// The duration of one step in seconds, from the tempo (C) and step (B) cells of the first
// section's INF row and the speed factor. Throws std::runtime_error with a readable
// reason when the tempo is no number or is 0.
double step_duration(const xlsx::Worksheet& ws, const Section& first_section, double speed_factor);

// The duration of a whole note in seconds at the speed factor, from the same tempo cell as
// `step_duration`: a step lasts this times the step's note ratio. Throws as
// `step_duration` does.
double whole_note_duration(const xlsx::Worksheet& ws, const Section& first_section,
                           double speed_factor);
// How many steps a quarter note lasts, from the step cell (B) of the first section's INF
// row: 2 for eighth-note steps, 4/3 for dotted eighths.
double steps_per_quarter(const xlsx::Worksheet& ws, const Section& first_section);

}  // namespace sorvane::score
