#include "playback_window/run_settings_reader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sorvane::playback {

namespace {

constexpr std::int64_t MIN_VOLUME = 0;
constexpr std::int64_t MAX_VOLUME = 127;
// Integers beyond this are cut from a real; every real here stays within the 64 bits.
constexpr double LARGEST_CUT = 9.0e18;

[[noreturn]] void refuse(const char* setting, const QString& text) {
    throw std::invalid_argument(std::string(setting) + " is not a number: \"" + text.toStdString() +
                                "\"");
}

double read_real(const char* setting, const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers to the parser but make no speed or measure.
    if (!ok || !std::isfinite(value)) {
        refuse(setting, text);
    }
    return value;
}

std::int64_t read_integer(const char* setting, const QString& text) {
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) {
        return whole;
    }
    const double real = read_real(setting, text);
    if (std::abs(real) > LARGEST_CUT) {
        refuse(setting, text);
    }
    return static_cast<std::int64_t>(std::trunc(real));
}

}  // namespace

performance::RunSettings read_run_settings(const SettingTexts& texts) {
    performance::RunSettings settings;
    settings.speed_factor = read_real("Speed Ratio", texts.speed);
    settings.start_msr = read_integer("Start Measure", texts.start_msr);
    settings.transpose = read_integer("Transpose", texts.transpose);
    // The velocity of a note-on cannot leave 0..127.
    settings.volume = std::clamp(read_integer("Volume", texts.volume), MIN_VOLUME, MAX_VOLUME);
    settings.inst_name = texts.inst_name.toStdString();
    return settings;
}

}  // namespace sorvane::playback
