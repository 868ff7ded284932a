/*
 * Carries settings between windows by way of FieldValues: read_fields gives every member a value,
 * and fill_fields leaves alone the fields whose member has none. Texts pass as typed, with no
 * check here.
 */
#include "playback_window/window_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/setting_spin_box.h"

namespace sorvane::playback {

FieldValues read_fields(const PlaybackWindow& window) {
    // Matched to FieldValues by position, so the order must follow its declaration; two swapped
    // texts would still compile.
    return {window.speed_v->text(),
            window.start_msr_v->text(),
            window.transpose_v->text(),
            window.volume_v->text(),
            window.sw_inst_c->currentIndex(),
            window.practice_panel->loop_to_v->text(),
            window.practice_panel->count_in_v->isChecked(),
            window.practice_panel->metronome_v->isChecked()};
}

void fill_fields(PlaybackWindow& window, const FieldValues& values) {
    // An empty text still counts as given and clears the field.
    if (values.speed) {
        window.speed_v->setText(*values.speed);
    }
    if (values.start_msr) {
        window.start_msr_v->setText(*values.start_msr);
    }
    if (values.transpose) {
        window.transpose_v->set_text(*values.transpose);
    }
    if (values.volume) {
        window.volume_v->set_text(*values.volume);
    }
    // A combo box with nothing selected reads as -1, which the lower bound drops here.
    if (values.instrument && *values.instrument >= 0 &&
        *values.instrument < window.sw_inst_c->count()) {
        window.sw_inst_c->setCurrentIndex(*values.instrument);
    }
    if (values.loop_to) {
        window.practice_panel->loop_to_v->setText(*values.loop_to);
    }
    if (values.count_in) {
        window.practice_panel->count_in_v->setChecked(*values.count_in);
    }
    if (values.metronome) {
        window.practice_panel->metronome_v->setChecked(*values.metronome);
    }
}

}  // namespace sorvane::playback
