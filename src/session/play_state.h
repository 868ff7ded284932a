#pragma once

// The state of the playing flags, as Play, Pause, Resume and Stop move it.
namespace sorvane::session {

enum class PlayState { idle, playing, paused };

// The state that `is_playing` and `is_paused` describe.
PlayState play_state(bool is_playing, bool is_paused);

}  // namespace sorvane::session
