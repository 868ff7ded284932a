#include "app/app_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "app/recent_files.h"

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

namespace {

QString to_qstring(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// Why the file at `path` is not to be read (nor written over); nothing when it may be, a
// missing file included. Looked at without opening it: a FIFO would hold the start.
std::optional<SettingsNotice> refusal_of(const std::filesystem::path& path) {
    const std::string shown = path.string();
    struct stat found {};
    if (stat(path.c_str(), &found) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;  // nothing to read; whether it can be written is told apart
        }
        return SettingsNotice{"msg_settings_unreadable", {shown, std::strerror(errno)}};
    }
    if (!S_ISREG(found.st_mode)) {
        return SettingsNotice{"msg_settings_not_file", {shown}};
    }
    if (static_cast<std::uintmax_t>(found.st_size) > SETTINGS_SIZE_LIMIT) {
        return SettingsNotice{"msg_settings_too_large",
                              {shown, std::to_string(SETTINGS_SIZE_LIMIT / 1024)}};
    }
    if (access(path.c_str(), R_OK) != 0) {
        return SettingsNotice{"msg_settings_unreadable", {shown, std::strerror(errno)}};
    }
    return std::nullopt;
}

// Why the file could not be written: its folder, or the nearest one that exists (the
// writing makes the rest), does not let this process create files.
std::optional<SettingsNotice> unwritable(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    std::error_code error;
    while (!folder.empty() && !std::filesystem::exists(folder, error) &&
           folder != folder.parent_path()) {
        folder = folder.parent_path();
    }
    if (folder.empty()) {
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return SettingsNotice{"msg_settings_unsaved", {folder.string(), std::strerror(ENOTDIR)}};
    }
    if (access(folder.c_str(), W_OK | X_OK) == 0) {
        return std::nullopt;
    }
    return SettingsNotice{"msg_settings_unsaved", {folder.string(), std::strerror(errno)}};
}

// A list read is cut to what the program shows of it: a file that grew one by hand, or
// by another program, costs nothing at start.
QVariant bounded(Setting setting, const QVariant& value) {
    if (setting == Setting::recent_files) {
        return value.toStringList().mid(0, RECENT_LIMIT);
    }
    return value;
}

}  // namespace

AppSettings::AppSettings(const QString& file, files::FilesInUse files_in_use)
    : files_in_use_(std::move(files_in_use)) {
    if (file.isEmpty()) {
        return;
    }
    const std::filesystem::path path(file.toStdU16String());
    if ((notice_ = refusal_of(path))) {
        return;  // the defaults, for this start only
    }
    file_ = path;
    if (std::filesystem::exists(path)) {
        const QSettings stored(file, QSettings::IniFormat);
        for (int at = 0; at < SETTING_COUNT; ++at) {
            const auto setting = static_cast<Setting>(at);
            const QVariant kept = stored.value(setting_key(setting));
            if (kept.isValid()) {
                values_.insert(setting_key(setting), bounded(setting, kept));
            }
        }
    }
    notice_ = unwritable(path);
}

AppSettings::~AppSettings() {
    sync();
}

QString AppSettings::user_file() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sorvane"),
                     QStringLiteral("Sorvane"))
        .fileName();
}

QVariant AppSettings::value(Setting setting) const {
    return values_.value(setting_key(setting));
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
    values_.insert(key, value);
    changed_.insert(key);
}

bool AppSettings::sync() {
    if (file_.empty() || changed_.isEmpty()) {
        return true;
    }
    std::error_code ignored;  // a folder that cannot be made fails the writing below
    std::filesystem::create_directories(file_.parent_path(), ignored);
    try {
        files::WriteTarget target(
            file_, files_in_use_ ? files_in_use_() : std::vector<std::filesystem::path>{});
        files::write_file_aside_at(target, [this](const std::filesystem::path& aside) {
            QSettings written(to_qstring(aside), QSettings::IniFormat);
            // What the file holds now, another start's writing included, under what this
            // start changed.
            if (std::filesystem::exists(file_) && !refusal_of(file_)) {
                const QSettings stored(to_qstring(file_), QSettings::IniFormat);
                for (const QString& key : stored.allKeys()) {
                    written.setValue(key, stored.value(key));
                }
            }
            for (const QString& key : changed_) {
                written.setValue(key, values_.value(key));
            }
            written.sync();
            if (written.status() != QSettings::NoError) {
                throw std::runtime_error("the settings could not be written");
            }
        });
    } catch (const std::exception&) {
        return false;
    }
    changed_.clear();
    return true;
}

QString AppSettings::file_name() const {
    return to_qstring(file_);
}

}  // namespace sorvane::app
