#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "session/background_job.h"

namespace sorvane::workbooks {
class LoadedFiles;
}
namespace sorvane::xlsx {
class Workbook;
}

// Reload on save: a loaded workbook that changes on disk is read again. Spreadsheet
// programs mostly write a new file and rename it over the old one, which ends a watch on
// the file itself, so the folders are watched too. A workbook is read on a worker, one at a
// time, and put in place on the UI thread. UI thread only.
namespace sorvane::app {

// How long a change waits before its file is read, how long a failed reading waits
// before the next try, and how many tries a file gets before its failure is logged.
struct ReloadTiming {
    std::chrono::milliseconds settle{300};
    std::chrono::milliseconds retry{600};
    int tries = 3;
};

class WorkbookWatcher : public QObject {
    Q_OBJECT

  public:
    using LogSink = std::function<void(const std::string& line)>;
    using TextLookup = std::function<std::string(std::string_view key)>;

    // Follows the files of `files` from now on (it must outlive the watcher), logging
    // through `log` in the texts of `t`. On at first.
    WorkbookWatcher(workbooks::LoadedFiles& files, LogSink log, TextLookup t,
                    ReloadTiming timing = {}, QObject* parent = nullptr);
    ~WorkbookWatcher() override;

    // Off, changes on disk are ignored and any reading still due is dropped.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }

  signals:
    // The workbook `name` was read again after a change on disk, and its line logged.
    void reloaded(const QString& name);
    // The workbook `name` is being read again; empty once no reading is under way.
    void reading(const QString& name);

  private:
    std::size_t listener_ = 0;  // of the registry's changes

    // What a file looked like when last read, to tell a change in its folder apart.
    struct Stamp {
        qint64 size = -1;
        qint64 modified = 0;
        qint64 changed = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // One reading of a file on the worker, and what came of it.
    struct Reading {
        std::string name;
        QString path;
        int failures = 0;                          // this reading counted
        std::shared_ptr<const xlsx::Workbook> wb;  // null: gone, or unreadable
        std::exception_ptr failure;                // why it could not be read
    };
    struct Watched {
        QString path;
        Stamp seen;
        bool due = false;  // a change waits to be read
        int failures = 0;  // failed readings since the last change
    };

    static Stamp stamp_of(const QString& path);
    void follow_files();
    void watch_paths();
    void file_changed(const QString& path);
    void folder_changed(const QString& folder);
    void mark_due(Watched& watched);
    void read_due();
    void read_next();
    void read_again(const std::string& name, Watched& watched);
    void put_in_place(const Reading& reading);
    void try_later(Watched& watched, int failures);

    workbooks::LoadedFiles& files_;
    LogSink log_;
    TextLookup t_;
    ReloadTiming timing_;
    bool enabled_ = true;
    std::map<std::string, Watched> watched_;  // by base name
    std::deque<std::string> queue_;           // due files waiting for the reading under way
    QFileSystemWatcher watcher_;
    QTimer timer_;
    // Last, so that a reading stops before anything it reports to goes away.
    session::BackgroundJob job_{this};
};

}  // namespace sorvane::app
