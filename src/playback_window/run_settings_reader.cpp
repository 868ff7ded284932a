#include "playback_window/run_settings_reader.h"

#include <string>

#include "performance/setting_text.h"

namespace sorvane::playback {

namespace {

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
    using performance::whole_setting;
    using performance::WholeSetting;
    settings.speed_factor = performance::speed_setting(texts.speed.toStdString(), names.speed);
    settings.start_msr =
        whole_setting(texts.start_msr.toStdString(), WholeSetting::start_msr, names.start_msr);
    settings.transpose =
        whole_setting(texts.transpose.toStdString(), WholeSetting::transpose, names.transpose);
    settings.volume = whole_setting(texts.volume.toStdString(), WholeSetting::volume, names.volume);
    settings.inst_name = texts.inst_name.toStdString();
    if (!texts.loop_to.trimmed().isEmpty()) {
        settings.practice.loop_to =
            whole_setting(texts.loop_to.toStdString(), WholeSetting::start_msr, names.loop_to);
    }
    return settings;
}

}  // namespace sorvane::playback
