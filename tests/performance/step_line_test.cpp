/*
 * Checks the text line written for one step: measure and step in brackets, then each struck voice
 * with the name of its transposed pitch.
 */
#include "performance/step_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sorvane::testing {
namespace {

using notation::TrackPitches;

// Pitches by track index; every other voice strikes nothing.
TrackPitches struck(const std::vector<std::pair<int, notation::Pitch>>& notes) {
    TrackPitches pitches;
    for (const auto& [track, pitch] : notes) {
        pitches[track] = pitch;
    }
    return pitches;
}

struct StepLineCase {
    std::int64_t measure, step;
    TrackPitches struck;
    std::int64_t transpose;
    std::string line;
};

TEST(StepLine, NamesTheStruckVoicesInTrackOrder) {
    // Track indices 0 to 9 are R_1 to R_10 and 10 to 19 are L_1 to L_10. The first row lists track
    // 10 before 0 to show that the index sets the order. Transposing 21 by -30 gives -9, three
    // semitones above C-2 at -12, hence D#-2.
    const std::vector<StepLineCase> cases{
        {12, 3, struck({{10, 48}, {0, 64}}), 0, "[12:3] R_1:E4 L_1:C3"},
        {1, 1, struck({{9, 60}, {19, 61}}), 0, "[1:1] R_10:C4 L_10:C#4"},
        {2, 4, struck({{1, 60}}), 2, "[2:4] R_2:D4"},
        {7, 2, struck({{0, 21}}), -30, "[7:2] R_1:D#-2"},  // the name is not held to the keys
        {-3, 1, struck({{4, 59}}), 0, "[-3:1] R_5:B3"},
        {5, 2, struck({}), 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(performance::step_line(c.measure, c.step, c.struck, c.transpose), c.line)
            << c.line;
    }
}

}  // namespace
}  // namespace sorvane::testing
