/*
 * Folds the two playing flags into one state; is_paused counts only while playing.
 */
#include "session/play_state.h"

namespace sorvane::session {

PlayState play_state(bool is_playing, bool is_paused) {
    if (!is_playing) {
        return PlayState::idle;
    }
    return is_paused ? PlayState::paused : PlayState::playing;
}

}  // namespace sorvane::session
