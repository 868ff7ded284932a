#include "playback_window/run_settings_reader.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "performance/setting_bounds.h"

namespace sorvane::playback {

namespace {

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

std::int64_t read_integer(const char* name, const QString& text,
                          performance::WholeSetting setting) {
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) {
        return performance::bound_setting(setting, static_cast<std::int64_t>(whole));
    }
    // A real, or a whole number too long for 64 bits, cut toward zero.
    return performance::bound_setting(setting, read_real(name, text));
}

}  // namespace

performance::RunSettings read_run_settings(const SettingTexts& texts) {
    performance::RunSettings settings;
    settings.speed_factor = read_real("Speed Ratio", texts.speed);
    using performance::WholeSetting;
    settings.start_msr = read_integer("Start Measure", texts.start_msr, WholeSetting::start_msr);
    settings.transpose = read_integer("Transpose", texts.transpose, WholeSetting::transpose);
    settings.volume = read_integer("Volume", texts.volume, WholeSetting::volume);
    settings.inst_name = texts.inst_name.toStdString();
    if (!texts.loop_to.trimmed().isEmpty()) {
        settings.practice.loop_to = read_integer("Loop To", texts.loop_to, WholeSetting::start_msr);
    }
    return settings;
}

}  // namespace sorvane::playback
