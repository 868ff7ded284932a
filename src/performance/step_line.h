#pragma once

#include <cstdint>
#include <string>

#include "notation/pitch.h"

namespace sorvane::performance {

// The log line of a sounded step, "[12:3] R_1:E4 L_1:C3": the measure number, the step
// within the measure from 1, then every voice of `struck` that has a pitch, in track order,
// by its name without "MEL_" and the name of the note it sounds with `transpose` applied.
// Empty when the step strikes no note.
std::string step_line(std::int64_t measure, std::int64_t step, const notation::TrackPitches& struck,
                      std::int64_t transpose);

}  // namespace sorvane::performance
