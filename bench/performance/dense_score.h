#pragma once

#include <string>

#include "score_fixture.h"

namespace sorvane::bench {

// A score of `steps` columns in sections of 100 four-step measures, every column striking
// `voices` notes that change from column to column: the right hand's ten voices first,
// then the left hand's.
inline xlsx::Worksheet dense_score(int steps, int voices, std::string_view step_value) {
    constexpr int hand_voices = 10;
    const int measures = steps / 4;
    const int sections = (measures + 99) / 100;
    testing::ScoreSheet sheet(sections);
    sheet.tempo(step_value, "4=120");
    static constexpr const char* degrees[] = {"1", "2", "3", "4", "5", "6", "7"};
    for (int s = 0; s < sections; ++s) {
        const int in_section = std::min(100, measures - s * 100);
        sheet.measures(in_section, 2, 4, s, s * 100 + 1);
        for (int col = 2; col < 2 + 4 * in_section; ++col) {
            for (int voice = 1; voice <= voices; ++voice) {
                const char* degree = degrees[(col + voice) % 7];
                if (voice <= hand_voices) {
                    sheet.right(voice, col, degree, s);
                } else {
                    sheet.left(voice - hand_voices, col, degree, s);
                }
            }
        }
    }
    return sheet.build();
}

}  // namespace sorvane::bench
