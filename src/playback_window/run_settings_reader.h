#pragma once

#include <QString>

#include "performance/performance_run.h"

// The playback window's settings as the user typed them, read into the settings of a run.
namespace sorvane::playback {

struct SettingTexts {
    QString speed;         // `speed_v`
    QString start_msr;     // `start_msr_v`
    QString transpose;     // `transpose_v`
    QString volume;        // `volume_v`
    QString inst_name;     // the text of `sw_inst_c`
    QString loop_to = {};  // the loop's last measure; empty for no loop
};

// The run settings: the speed as any finite real; the start measure, transposition and
// volume as integers, a real cut toward zero; the volume limited to 0..127; the loop's last
// measure as the start measure, or none when its text is blank. Throws
// std::invalid_argument naming the first setting that does not read as a number.
performance::RunSettings read_run_settings(const SettingTexts& texts);

}  // namespace sorvane::playback
