#pragma once

#include <QColor>
#include <string_view>

#include "playback_window/window_texts.h"
#include "session/play_state.h"

class QPushButton;

// The look of the Play button in each state of the playing flags.
namespace sorvane::playback {

using session::PlayState;

// The text key of the Play button in `state`.
std::string_view play_button_key(PlayState state);

// The Play button's background in `state`.
QColor play_button_colour(PlayState state);

// Gives the button the text of `state` in the current language and its background.
void show_play_state(QPushButton* button, PlayState state, const WindowTexts& texts);

}  // namespace sorvane::playback
