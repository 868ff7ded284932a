#pragma once

#include <QPainter>
#include <cstdint>
#include <optional>

#include "performance/piece_roll.h"
#include "performance/voice_mute.h"
#include "playback_window/roll_geometry.h"

// Draws a piece's piano roll: the keyboard, the measures with their numbers, sections and
// navigation marks, the notes of both hands (muted voices faint, sounding notes lit), the
// measures a drag chooses and the playhead. Only what is in sight is drawn.
namespace sorvane::playback {

struct RollScene {
    const performance::PieceRoll* roll = nullptr;
    RollGeometry geometry;
    performance::VoiceMask muted = 0;
    std::optional<std::int64_t> playhead;  // the step the run is at
    // The played measures a drag covers, or the loop plays, first and last.
    std::optional<std::pair<std::size_t, std::size_t>> chosen;
    // The first played measure the run sounds: those before it are walked silently.
    std::size_t first_sounded = 0;
};

void paint_roll(QPainter& painter, const RollScene& scene);

}  // namespace sorvane::playback
