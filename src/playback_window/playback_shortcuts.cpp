/*
 * Ties keys and the double-click to the window's own actions, so they take the same path as the
 * buttons. Space, Escape and F5 are shortcuts of the window, Enter is caught by an event filter on
 * the setting fields, and the double-click comes from the sheet list. Enter and the double-click
 * look at the session's state first, because toggle_play alone would pause or resume a run under
 * way.
 */
#include "playback_window/playback_shortcuts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/setting_spin_box.h"
#include "session/playback_session.h"

namespace sorvane::playback {

PlaybackShortcuts::PlaybackShortcuts(PlaybackWindow* window, session::PlaybackSession& session,
                                     WindowTexts texts)
    : QObject(window), window_(window), session_(session), texts_(std::move(texts)) {
    // A field that is being typed into keeps Space: it claims the key before the shortcut.
    add_key(Qt::Key_Space, &PlaybackWindow::toggle_play);
    add_key(Qt::Key_Escape, &PlaybackWindow::stop_playback);
    add_key(Qt::Key_F5, &PlaybackWindow::reload_selected_file);
    // Enter in any field plays when idle, Loop to's too.
    for (QWidget* field :
         std::initializer_list<QWidget*>{window->speed_v, window->start_msr_v, window->transpose_v,
                                         window->volume_v, window->practice_panel->loop_to_v}) {
        field->installEventFilter(this);
    }
    connect(window->sheet_list, &QListWidget::itemDoubleClicked, this,
            &PlaybackShortcuts::play_chosen_sheet);
    connect(&session, &session::PlaybackSession::language_changed, this,
            &PlaybackShortcuts::relabel);
    relabel();
}

// The window owns the shortcut, which by Qt's default works while that window is the active one.
void PlaybackShortcuts::add_key(int key, void (PlaybackWindow::*action)()) {
    auto* shortcut = new QShortcut(QKeySequence(key), window_);
    connect(shortcut, &QShortcut::activated, window_, action);
}

void PlaybackShortcuts::relabel() {
    const auto tip = [this](std::string_view key) { return QString::fromStdString(texts_.t(key)); };
    window_->sw_btn_play->setToolTip(tip("tip_play"));
    window_->sw_btn_stop->setToolTip(tip("tip_stop"));
    window_->sw_btn_reload->setToolTip(tip("tip_reload"));
}

// Return is the main key and Enter the keypad's. The base class returns false, so the field still
// handles the key itself, after play_if_idle has run.
bool PlaybackShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            play_if_idle();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PlaybackShortcuts::play_if_idle() {
    if (session_.state() == session::PlayState::idle) {
        window_->toggle_play();
    }
}

// Stopping first makes the toggle start a run instead of pausing or resuming the old one. The
// first click of the pair has already selected the sheet.
void PlaybackShortcuts::play_chosen_sheet() {
    if (session_.state() != session::PlayState::idle) {
        window_->stop_playback();
    }
    window_->toggle_play();
}

}  // namespace sorvane::playback
