/*
 * Builds a step's log line in one pass over the tracks, skipping those without a pitch.
 */
#include "performance/step_line.h"

#include "notation/pitch_tables.h"
#include "score/voices.h"

namespace sorvane::performance {

std::string step_line(std::int64_t measure, std::int64_t step, const notation::TrackPitches& struck,
                      std::int64_t transpose) {
    std::string line;
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        if (!struck[track]) {
            continue;
        }
        // The bracketed prefix is written with the first struck voice rather than up front, so a
        // step that strikes nothing leaves the line empty; later voices get just a space.
        line +=
            line.empty() ? "[" + std::to_string(measure) + ":" + std::to_string(step) + "] " : " ";
        line += score::TRACK_NAMES[track].substr(4);  // without the leading "MEL_"
        line += ':';
        line += notation::midi_to_name(*struck[track] + transpose);
    }
    return line;
}

}  // namespace sorvane::performance
