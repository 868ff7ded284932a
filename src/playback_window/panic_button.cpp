#include "playback_window/panic_button.h"

#include "session/playback_session.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

PanicButton::PanicButton(session::PlaybackSession& session, const WindowTexts& texts,
                         QWidget* parent)
    : QPushButton(parent), texts_(texts) {
    widgets::set_width_in_chars(this, 10);
    connect(this, &QPushButton::clicked, &session, &session::PlaybackSession::panic);
    relabel();
}

void PanicButton::relabel() {
    setText(QString::fromStdString(texts_.t("play_panic")));
    // A new text takes the shortcut its mnemonic gives: the shortcut is set after it.
    setShortcut(PANIC_SHORTCUT);
    setToolTip(PANIC_SHORTCUT.toString(QKeySequence::NativeText));
}

}  // namespace sorvane::playback
