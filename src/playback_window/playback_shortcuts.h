#pragma once

#include <QObject>

#include "playback_window/window_texts.h"

namespace sorvane::session {
class PlaybackSession;
}

// The playback window's keys and mouse gestures: Space plays, pauses and resumes as the
// Play button does, Esc stops, F5 reloads the selected workbook, Enter in a settings field
// and a double-click on a sheet play. The buttons' tool tips name the keys, in the current
// language.
namespace sorvane::playback {

class PlaybackWindow;

class PlaybackShortcuts : public QObject {
    Q_OBJECT

  public:
    // Lives as long as `window`, and follows `session`'s language switches.
    PlaybackShortcuts(PlaybackWindow* window, session::PlaybackSession& session, WindowTexts texts);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void add_key(int key, void (PlaybackWindow::*action)());
    void relabel();
    // Enter: a run starts from idle; during a run the key only confirms the typed value.
    void play_if_idle();
    // A double-click plays the sheet it chose, ending a run under way first.
    void play_chosen_sheet();

    PlaybackWindow* window_;
    session::PlaybackSession& session_;
    WindowTexts texts_;
};

}  // namespace sorvane::playback
