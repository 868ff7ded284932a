#pragma once

#include <QWidget>

#include "playback_window/window_texts.h"
#include "session/playback_session.h"

class QLabel;
class QPushButton;

// The score view's own window: the piano roll of the piece shown, with its zoom, beside the
// playback window, so that it can be as wide as the screen allows.
namespace sorvane::playback {

class ScoreView;

class ScoreWindow : public QWidget {
    Q_OBJECT

  public:
    ScoreWindow(session::PlaybackSession& session, WindowTexts texts, QWidget* parent);

    // The labels in the current language.
    void relabel();

    ScoreView* view = nullptr;
    QLabel* sheet_label = nullptr;
    QLabel* hint_label = nullptr;
    QPushButton* btn_zoom_out = nullptr;
    QPushButton* btn_zoom_in = nullptr;
    QPushButton* btn_fit = nullptr;

  private:
    QString qt(std::string_view key) const;

    session::PlaybackSession& session_;
    WindowTexts texts_;
};

}  // namespace sorvane::playback
