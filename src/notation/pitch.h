#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "score/voices.h"

namespace sorvane::notation {

// A MIDI note number while it is computed: a plain integer without bounds. Only the
// note that is sent is limited to the keyboard.
using Pitch = std::int64_t;

// Track name to pitch, for one column (the resolved notes) or for a run (previous notes,
// sounding notes). An absent entry is a voice without a pitch.
using TrackPitches = std::array<std::optional<Pitch>, score::TRACK_COUNT>;

}  // namespace sorvane::notation
