#pragma once

#include <QWidget>
#include <string_view>

#include "performance/run_position.h"
#include "playback_window/window_texts.h"
#include "session/playback_session.h"

class QLabel;
class QProgressBar;

// Where am I: the sheet shown, and while a run is under way or paused its measure and
// step, its play time against the piece's length, and how far through the piece it is.
namespace sorvane::playback {

class PositionPanel : public QWidget {
    Q_OBJECT

  public:
    // Shows what `session` holds at once (a window opened during a run shows the run's
    // place before its next step) and follows it from then on.
    PositionPanel(session::PlaybackSession& session, WindowTexts texts, QWidget* parent);

    QLabel* sheet_label = nullptr;
    QLabel* place_label = nullptr;         // measure and step; empty while idle
    QLabel* time_label = nullptr;          // play time and length, or the length alone while idle
    QProgressBar* progress_bar = nullptr;  // only for a run of a piece of known length

  private:
    void repaint_all();
    void show_position(const performance::RunPosition& where);
    QString qt(std::string_view key) const;
    QString total_text() const;

    session::PlaybackSession& session_;
    WindowTexts texts_;
};

}  // namespace sorvane::playback
