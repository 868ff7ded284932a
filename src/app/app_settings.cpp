#include "app/app_settings.h"

#include <QSettings>
#include <array>
#include <utility>

namespace sorvane::app {

namespace {

constexpr std::array<std::pair<Setting, const char*>, 16> KEYS{{
    {Setting::language, "interface/language"},
    {Setting::load_folder, "folders/load_sheet"},
    {Setting::save_log_folder, "folders/save_log"},
    {Setting::main_window, "windows/main"},
    {Setting::playback_window, "windows/playback"},
    {Setting::speed, "playback/speed"},
    {Setting::start_msr, "playback/start_measure"},
    {Setting::transpose, "playback/transpose"},
    {Setting::volume, "playback/volume"},
    {Setting::instrument, "playback/instrument"},
    {Setting::recent_files, "recent/files"},
    {Setting::loop_to, "practice/loop_to"},
    {Setting::count_in, "practice/count_in"},
    {Setting::metronome, "practice/metronome"},
    {Setting::muted_voices, "practice/muted_voices"},
    {Setting::auto_reload, "files/reload_when_saved"},
}};

}  // namespace

QString setting_key(Setting setting) {
    for (const auto& [entry, key] : KEYS) {
        if (entry == setting) {
            return QString::fromLatin1(key);
        }
    }
    return {};
}

AppSettings::AppSettings(const QString& file) {
    if (!file.isEmpty()) {
        file_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
}

AppSettings::~AppSettings() = default;

QString AppSettings::user_file() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sorvane"),
                     QStringLiteral("Sorvane"))
        .fileName();
}

QVariant AppSettings::value(Setting setting) const {
    const QString key = setting_key(setting);
    return file_ ? file_->value(key) : memory_.value(key);
}

QString AppSettings::text(Setting setting, const QString& fallback) const {
    const QVariant kept = value(setting);
    return kept.isValid() ? kept.toString() : fallback;
}

std::optional<QRect> AppSettings::rect(Setting setting) const {
    const QRect kept = value(setting).toRect();
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    return kept;
}

QStringList AppSettings::list(Setting setting) const {
    return value(setting).toStringList();
}

void AppSettings::set(Setting setting, const QVariant& value) {
    const QString key = setting_key(setting);
    if (file_) {
        file_->setValue(key, value);
    } else {
        memory_.insert(key, value);
    }
}

void AppSettings::sync() {
    if (file_) {
        file_->sync();
    }
}

}  // namespace sorvane::app
