#pragma once

#include <QKeySequence>
#include <QPushButton>

#include "playback_window/window_texts.h"

namespace sorvane::session {
class PlaybackSession;
}

// Panic: one press silences whatever the output still sounds.
namespace sorvane::playback {

// Ctrl+Shift+P while the playback window is active.
inline const QKeySequence PANIC_SHORTCUT{Qt::CTRL | Qt::SHIFT | Qt::Key_P};

// A button that sends the session's Panic, in any state; its label follows the language
// through `relabel`.
class PanicButton : public QPushButton {
    Q_OBJECT

  public:
    PanicButton(session::PlaybackSession& session, const WindowTexts& texts, QWidget* parent);

    void relabel();

  private:
    const WindowTexts& texts_;
};

}  // namespace sorvane::playback
