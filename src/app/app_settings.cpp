#include "app/app_settings.h"

#include <QSettings>
#include <stdexcept>

namespace sorvane::app {

// A switch, so that the compiler names a setting left without a key.
QString setting_key(Setting setting) {
    switch (setting) {
        case Setting::language:
            return QStringLiteral("interface/language");
        case Setting::load_folder:
            return QStringLiteral("folders/load_sheet");
        case Setting::save_log_folder:
            return QStringLiteral("folders/save_log");
        case Setting::main_window:
            return QStringLiteral("windows/main");
        case Setting::playback_window:
            return QStringLiteral("windows/playback");
        case Setting::speed:
            return QStringLiteral("playback/speed");
        case Setting::start_msr:
            return QStringLiteral("playback/start_measure");
        case Setting::transpose:
            return QStringLiteral("playback/transpose");
        case Setting::volume:
            return QStringLiteral("playback/volume");
        case Setting::instrument:
            return QStringLiteral("playback/instrument");
        case Setting::recent_files:
            return QStringLiteral("recent/files");
        case Setting::loop_to:
            return QStringLiteral("practice/loop_to");
        case Setting::count_in:
            return QStringLiteral("practice/count_in");
        case Setting::metronome:
            return QStringLiteral("practice/metronome");
        case Setting::muted_voices:
            return QStringLiteral("practice/muted_voices");
        case Setting::auto_reload:
            return QStringLiteral("files/reload_when_saved");
    }
    throw std::invalid_argument("a setting without a key");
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

bool AppSettings::sync() {
    if (!file_) {
        return true;
    }
    file_->sync();
    return file_->status() == QSettings::NoError;
}

QString AppSettings::file_name() const {
    return file_ ? file_->fileName() : QString();
}

}  // namespace sorvane::app
