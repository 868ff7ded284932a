#include "performance/step_line.h"

#include "notation/pitch_tables.h"

namespace sorvane::performance {

std::string step_line(std::int64_t measure, std::int64_t step, const notation::TrackPitches& struck,
                      std::int64_t transpose) {
    std::string line;
    for (int track = 0; track < notation::TRACK_COUNT; ++track) {
        if (!struck[track]) {
            continue;
        }
        line +=
            line.empty() ? "[" + std::to_string(measure) + ":" + std::to_string(step) + "] " : " ";
        line += notation::TRACK_NAMES[track].substr(4);  // without the leading "MEL_"
        line += ':';
        line += notation::midi_to_name(*struck[track] + transpose);
    }
    return line;
}

}  // namespace sorvane::performance
