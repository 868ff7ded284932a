/*
 * Turns the texts of the playback window into run settings, or into one refusal in the user's
 * language. setting_names takes the names from the window's labels, and read_run_settings parses
 * each text and throws with that name at the first one that fails. A caller therefore gets either
 * complete settings or an exception.
 */
#include "playback_window/run_settings_reader.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "performance/setting_text.h"
#include "texts/interface_texts.h"

namespace sorvane::playback {

std::string label_name(std::string label) {
    // At most one colon is removed, by its length in bytes, as the full-width one takes several in
    // UTF-8. Blanks go afterwards, so "Volume :" becomes "Volume".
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

SettingNames setting_names(const std::function<std::string(std::string_view key)>& t) {
    // The values fill SettingNames by position and must keep the order of its fields.
    return {label_name(t("play_speed")), label_name(t("play_msr")),     label_name(t("play_trans")),
            label_name(t("play_vol")),   label_name(t("play_loop_to")), t("msg_not_a_number")};
}

namespace {

// The value read, or the refusal in the window's language.
template <typename Value>
Value read_or_refuse(const std::optional<Value>& value, const std::string& name,
                     const QString& typed, const SettingNames& names) {
    if (!value) {
        // The text is quoted as it was typed, so the user can find it in the window.
        throw std::invalid_argument(texts::fill(names.not_a_number, {name, typed.toStdString()}));
    }
    return *value;
}

}  // namespace

performance::RunSettings read_run_settings(const SettingTexts& texts, const SettingNames& names) {
    using performance::read_whole_setting;
    using performance::WholeSetting;
    const auto whole = [&names](const QString& typed, WholeSetting kind, const std::string& name) {
        return read_or_refuse(read_whole_setting(typed.toStdString(), kind), name, typed, names);
    };
    performance::RunSettings settings;
    // The order of the reads decides which setting is named when several are bad: speed, start
    // measure, transposition, volume, then the loop's end.
    settings.speed_factor = read_or_refuse(
        performance::read_real_setting(texts.speed.toStdString()), names.speed, texts.speed, names);
    settings.start_msr = whole(texts.start_msr, WholeSetting::start_msr, names.start_msr);
    settings.transpose = whole(texts.transpose, WholeSetting::transpose, names.transpose);
    settings.volume = whole(texts.volume, WholeSetting::volume, names.volume);
    settings.inst_name = texts.inst_name.toStdString();
    // A blank text means no loop and is not an error, so loop_to then keeps its default.
    if (!texts.loop_to.trimmed().isEmpty()) {
        settings.practice.loop_to = whole(texts.loop_to, WholeSetting::start_msr, names.loop_to);
    }
    return settings;
}

}  // namespace sorvane::playback
