#pragma once

#include <QString>
#include <optional>

// The run settings as the playback window's fields hold them, taken out of a window and put
// into another, so that a new window can start with the values of an earlier start.
namespace sorvane::playback {

class PlaybackWindow;

// Each field as typed; the instrument by its position in the list, which both languages
// share. A value left empty is not given.
struct FieldValues {
    std::optional<QString> speed;
    std::optional<QString> start_msr;
    std::optional<QString> transpose;
    std::optional<QString> volume;
    std::optional<int> instrument;
    std::optional<QString> loop_to;
    std::optional<bool> count_in;
    std::optional<bool> metronome;
};

// Every field of `window`.
FieldValues read_fields(const PlaybackWindow& window);

// Puts the given values into `window`'s fields; an instrument position outside the list is
// left out.
void fill_fields(PlaybackWindow& window, const FieldValues& values);

}  // namespace sorvane::playback
