#pragma once

#include <optional>

#include "session/playback_session.h"

namespace sorvane::workbooks {
class LoadedFiles;
}

// The piece the playback window has chosen, told to the session as the choice changes, so
// that its length is known before Play.
namespace sorvane::playback {

class PlaybackWindow;

// The piece the window's selections and settings choose, or none when a list has no
// selection, the workbook no longer has the sheet or a setting is no number. Logs nothing.
std::optional<session::RunRequest> chosen_piece(const PlaybackWindow& window,
                                                const workbooks::LoadedFiles& files);

// Tells `session` the chosen piece now and whenever a selection, the speed, the start
// measure or the transposition changes, for as long as `window` exists.
void follow_piece_choice(PlaybackWindow& window, session::PlaybackSession& session,
                         const workbooks::LoadedFiles& files);

}  // namespace sorvane::playback
