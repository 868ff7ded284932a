#pragma once

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_aside.h"

// What the program remembers from one start to the next, in one INI file.
namespace sorvane::app {

// Every remembered value. A feature that keeps a value adds an entry here and its key to
// `setting_key`; nothing else of the program spells a key.
enum class Setting {
    language,         // "jp" or "en"
    load_folder,      // the folder of the last Load Sheet File
    save_log_folder,  // the folder of the last Save Log
    main_window,      // QRect: the main window's place and size
    playback_window,  // QRect: the playback window's place and size
    speed,            // the playback window's fields, as typed
    start_msr,
    transpose,
    volume,
    instrument,    // the instrument's position in the list, the same in both languages
    recent_files,  // QStringList of paths, newest first
    loop_to,       // the playback window's loop field, as typed
    count_in,      // bool: the count-in box
    metronome,     // bool: the metronome box
    muted_voices,  // the muted voices, one bit a voice in the shared order
    auto_reload,   // bool: reload a workbook when it is saved
};
inline constexpr int SETTING_COUNT = static_cast<int>(Setting::auto_reload) + 1;

// The key of `setting` in the file, e.g. "playback/speed".
QString setting_key(Setting setting);

// A settings file past this size is no file Sorvane wrote: it is not read.
inline constexpr std::uintmax_t SETTINGS_SIZE_LIMIT = 256 * 1024;

// Why the values of this start will not be kept: the log says it once, at start.
struct SettingsNotice {
    std::string key;                  // the line among the interface texts
    std::vector<std::string> values;  // its "{}" in order
};

class AppSettings {
  public:
    // Kept in the INI file `file`; an empty name keeps the values for this start only. A
    // file that is no regular file, is larger than SETTINGS_SIZE_LIMIT or cannot be read is
    // not read, nor ever written: the values start as the defaults and are kept for this
    // start only. The file is never written over any of `files_in_use`.
    explicit AppSettings(const QString& file, files::FilesInUse files_in_use = {});
    // Writes what changed, as `sync` does.
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // The user's file: organisation "sorvane", application "Sorvane", INI format.
    static QString user_file();

    // The kept value, or an invalid QVariant when there is none.
    QVariant value(Setting setting) const;
    // The kept value as text, or `fallback` when there is none.
    QString text(Setting setting, const QString& fallback = {}) const;
    // The kept rectangle, or nothing when there is none or it is empty.
    std::optional<QRect> rect(Setting setting) const;
    // The kept list, or an empty one.
    QStringList list(Setting setting) const;

    void set(Setting setting, const QVariant& value);

    // Writes the values set since the last writing to the file now, over what the file
    // holds then (another start's values under other keys stay), aside and renamed into
    // place: the program ends without running destructors. False when they could not be
    // written.
    bool sync();
    // The file the values are kept in; empty when they are kept for this start only.
    QString file_name() const;
    // Why the values of this start will not be kept, when that is known at start: the file
    // was not read, or its folder cannot be written.
    const std::optional<SettingsNotice>& notice() const { return notice_; }

  private:
    std::filesystem::path file_;  // empty: kept in memory only
    files::FilesInUse files_in_use_;
    QVariantMap values_;
    QSet<QString> changed_;  // the keys set since the last writing
    std::optional<SettingsNotice> notice_;
};

}  // namespace sorvane::app
