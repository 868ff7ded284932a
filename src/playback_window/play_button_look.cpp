/*
 * Picks the Play button's text key and background for a state and applies both; the text names
 * what a press will do, so a playing run shows the pause text and a paused one the resume text.
 */
#include "playback_window/play_button_look.h"

#include <QPushButton>

#include "widgets/widget_look.h"

namespace sorvane::playback {

std::string_view play_button_key(PlayState state) {
    switch (state) {
        case PlayState::playing:
            return "play_btn_pause";
        case PlayState::paused:
            return "play_btn_resume";
        // Idle leaves the switch for the return below. With no default label, compilers can warn
        // when a state is added.
        case PlayState::idle:
            break;
    }
    return "play_btn_play";
}

QColor play_button_colour(PlayState state) {
    switch (state) {
        case PlayState::playing:
            return QColor("orange");
        case PlayState::paused:
            return QColor("yellow");
        case PlayState::idle:
            break;
    }
    return QColor("lightblue");
}

void show_play_state(QPushButton* button, PlayState state, const WindowTexts& texts) {
    button->setText(QString::fromStdString(texts.t(play_button_key(state))));
    widgets::set_background(button, play_button_colour(state));
}

}  // namespace sorvane::playback
