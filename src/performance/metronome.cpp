/*
 * Turns the steps of a measure into percussion clicks. Each step first ends the click before it,
 * then lets click_at choose silence, a beat or an accent, so no two clicks overlap.
 */
#include "performance/metronome.h"

#include <cmath>

#include "midi/midi_output.h"

namespace sorvane::performance {

namespace {

constexpr std::int64_t SIDE_STICK = 37;
constexpr std::int64_t ACCENT_VELOCITY = 110;
constexpr std::int64_t BEAT_VELOCITY = 70;

}  // namespace

Click click_at(std::int64_t sub, double steps_per_beat) {
    if (sub == 0) {
        return Click::accent;
    }
    // A beat of no length or none at all (an unreadable step value) clicks every step.
    if (!std::isfinite(steps_per_beat) || steps_per_beat <= 0.0) {
        return Click::beat;
    }
    // With 1.5 steps per beat, step 1 rounds to beat 1, which lands on step 2, so it stays silent;
    // step 2 matches and clicks.
    const double nearest_beat = std::round(static_cast<double>(sub) / steps_per_beat);
    const bool on_beat = std::llround(nearest_beat * steps_per_beat) == sub;
    return on_beat ? Click::beat : Click::none;
}

void Metronome::step(std::int64_t sub) {
    release();
    const Click click = click_at(sub, steps_per_beat_);
    if (click == Click::none) {
        return;
    }
    midi_out_.percussion_on(SIDE_STICK, click == Click::accent ? ACCENT_VELOCITY : BEAT_VELOCITY);
    sounding_ = true;
}

void Metronome::release() {
    if (sounding_) {
        // Cleared before the send, so a send that throws is not repeated by the next release.
        sounding_ = false;
        midi_out_.percussion_off(SIDE_STICK, midi::RELEASE_VELOCITY);
    }
}

}  // namespace sorvane::performance
