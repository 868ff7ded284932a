#pragma once

#include <QColor>
#include <string_view>

class QPushButton;

namespace sorvane::app {
class SorvaneApp;
}

// The look of the Play button in each state of the playing flags.
namespace sorvane::playback {

enum class PlayState { idle, playing, paused };

// The state that `is_playing` and `is_paused` describe.
PlayState play_state(bool is_playing, bool is_paused);

// The text key of the Play button in `state`.
std::string_view play_button_key(PlayState state);

// The Play button's background in `state`.
QColor play_button_colour(PlayState state);

// Gives the button the text of `state` in the current language and its background.
void show_play_state(QPushButton* button, PlayState state, const app::SorvaneApp& app);

}  // namespace sorvane::playback
