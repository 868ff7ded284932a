#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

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

// How the settings are named in a refusal: as their labels read.
struct SettingNames {
    std::string speed = "Speed Ratio";
    std::string start_msr = "Start Measure";
    std::string transpose = "Transpose";
    std::string volume = "Volume";
    std::string loop_to = "Loop To";
    // The refusal, its "{}" the name and then the text as typed.
    std::string not_a_number = "{} is not a number: \"{}\"";
};

// The names of the settings as their labels read in the texts of `t`, without the colon.
SettingNames setting_names(const std::function<std::string(std::string_view key)>& t);

// A label's text without its closing colon, ASCII or full-width, and the blanks before it.
std::string label_name(std::string label);

// The run settings: the speed as any finite real; the start measure, transposition and
// volume as integers, a real cut toward zero; the volume limited to 0..127; the loop's last
// measure as the start measure, or none when its text is blank. Throws
// std::invalid_argument naming, by `names`, the first setting that does not read as a number.
performance::RunSettings read_run_settings(const SettingTexts& texts,
                                           const SettingNames& names = {});

}  // namespace sorvane::playback
