#pragma once

#include <emscripten/val.h>

#include <string>

#include "performance/performance_run.h"
#include "performance/voice_mute.h"

// A run's settings as the page gives them: {speed, startMeasure, transpose, volume,
// instrument, loopTo, countIn, metronome, muted}, each one optional.
namespace sorvane::web {

// "jp" or "en"; std::invalid_argument otherwise.
const std::string& checked_language(const std::string& lang);

// The voices a list names as sorvane-play --mute takes it; an empty list names none, as the
// core writes no voice.
performance::VoiceMask voices_from(const std::string& list);

// `factor` as a speed ratio: a finite number above 0; throws std::invalid_argument otherwise.
double speed_factor_from(double factor);

// The settings the object names, checked as sorvane-play checks its options; an empty
// instrument is the first of `lang`. The muted voices (a voice list as --mute takes it) go
// into live controls only when there are some, as sorvane-play does. Throws
// std::invalid_argument naming the field it cannot take.
performance::RunSettings settings_from(const emscripten::val& object, const std::string& lang);

}  // namespace sorvane::web
