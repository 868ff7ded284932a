#include "playback_window/run_settings_reader.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "performance/setting_bounds.h"

namespace sorvane::playback {

namespace {

[[noreturn]] void refuse(const std::string& setting, const QString& text) {
    throw std::invalid_argument(setting + " is not a number: \"" + text.toStdString() + "\"");
}

double read_real(const std::string& setting, const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers to the parser but make no speed or measure.
    if (!ok || !std::isfinite(value)) {
        refuse(setting, text);
    }
    return value;
}

std::int64_t read_integer(const std::string& name, const QString& text,
                          performance::WholeSetting setting) {
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) {
        return performance::bound_setting(setting, static_cast<std::int64_t>(whole));
    }
    // A real, or a whole number too long for 64 bits, cut toward zero.
    return performance::bound_setting(setting, read_real(name, text));
}

// A label without its closing colon, ASCII or full-width, and the blanks before it.
std::string label_name(std::string label) {
    for (const std::string_view colon : {std::string_view(":"), std::string_view("\uFF1A")}) {
        if (label.ends_with(colon)) {
            label.resize(label.size() - colon.size());
            break;
        }
    }
    while (!label.empty() && label.back() == ' ') {
        label.pop_back();
    }
    return label;
}

}  // namespace

SettingNames setting_names(const std::function<std::string(std::string_view key)>& t) {
    return {label_name(t("play_speed")), label_name(t("play_msr")), label_name(t("play_trans")),
            label_name(t("play_vol")), label_name(t("play_loop_to"))};
}

performance::RunSettings read_run_settings(const SettingTexts& texts, const SettingNames& names) {
    performance::RunSettings settings;
    settings.speed_factor = read_real(names.speed, texts.speed);
    using performance::WholeSetting;
    settings.start_msr = read_integer(names.start_msr, texts.start_msr, WholeSetting::start_msr);
    settings.transpose = read_integer(names.transpose, texts.transpose, WholeSetting::transpose);
    settings.volume = read_integer(names.volume, texts.volume, WholeSetting::volume);
    settings.inst_name = texts.inst_name.toStdString();
    if (!texts.loop_to.trimmed().isEmpty()) {
        settings.practice.loop_to =
            read_integer(names.loop_to, texts.loop_to, WholeSetting::start_msr);
    }
    return settings;
}

}  // namespace sorvane::playback
