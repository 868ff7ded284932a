#include "app/workbook_watcher.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <utility>

#include "workbooks/loaded_files.h"

namespace sorvane::app {

WorkbookWatcher::WorkbookWatcher(workbooks::LoadedFiles& files, LogSink log, TextLookup t,
                                 ReloadTiming timing, QObject* parent)
    : QObject(parent), files_(files), log_(std::move(log)), t_(std::move(t)), timing_(timing) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &WorkbookWatcher::read_due);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WorkbookWatcher::file_changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            &WorkbookWatcher::folder_changed);
    listener_ = files_.on_change([this] { follow_files(); });
    follow_files();
}

WorkbookWatcher::~WorkbookWatcher() {
    files_.stop_telling(listener_);
}

void WorkbookWatcher::set_enabled(bool enabled) {
    enabled_ = enabled;
    if (enabled_) {
        watch_paths();  // a file renamed over while off left the watch
        // A save made while off is read now, as if it had just been made.
        for (auto& [name, watched] : watched_) {
            if (stamp_of(watched.path) != watched.seen) {
                mark_due(watched);
            }
        }
        return;
    }
    timer_.stop();
    queue_.clear();
    if (job_.busy()) {
        job_.cancel();
        emit reading({});
    }
    for (auto& [name, watched] : watched_) {
        watched.due = false;
        watched.failures = 0;
    }
}

WorkbookWatcher::Stamp WorkbookWatcher::stamp_of(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    return {info.size(), info.lastModified().toMSecsSinceEpoch(),
            info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()};
}

// Takes the registry's files as they are now: each read file is seen as it stands, and a
// change already waiting stays due.
void WorkbookWatcher::follow_files() {
    std::map<std::string, Watched> now;
    for (const std::string& name : files_.names()) {
        const QString path = QString::fromStdString(files_.find(name)->path);
        Watched watched{path, stamp_of(path)};
        if (const auto known = watched_.find(name);
            known != watched_.end() && known->second.path == path) {
            watched.due = known->second.due;
            watched.failures = known->second.failures;
        }
        now.emplace(name, watched);
    }
    watched_ = std::move(now);
    watch_paths();
}

// A file renamed over, or deleted, drops out of the watch: every round puts the files
// back, and their folders, which see the new file arrive.
void WorkbookWatcher::watch_paths() {
    QStringList wanted;
    for (const auto& [name, watched] : watched_) {
        wanted << watched.path << QFileInfo(watched.path).absolutePath();
    }
    QStringList stale;
    for (const QString& path : watcher_.files() + watcher_.directories()) {
        if (!wanted.contains(path)) {
            stale << path;
        }
    }
    if (!stale.isEmpty()) {
        watcher_.removePaths(stale);
    }
    QStringList missing;
    for (const QString& path : wanted) {
        if (!missing.contains(path) && !watcher_.files().contains(path) &&
            !watcher_.directories().contains(path) && QFileInfo::exists(path)) {
            missing << path;
        }
    }
    if (!missing.isEmpty()) {
        watcher_.addPaths(missing);
    }
}

void WorkbookWatcher::file_changed(const QString& path) {
    for (auto& [name, watched] : watched_) {
        if (watched.path == path) {
            mark_due(watched);
        }
    }
}

// A folder changes with every file in it: only the loaded files that look different
// from when they were read are due.
void WorkbookWatcher::folder_changed(const QString& folder) {
    for (auto& [name, watched] : watched_) {
        if (QFileInfo(watched.path).absolutePath() == QDir(folder).absolutePath() &&
            stamp_of(watched.path) != watched.seen) {
            mark_due(watched);
        }
    }
}

// Every new change starts the wait afresh: a file is read once its writer has settled.
void WorkbookWatcher::mark_due(Watched& watched) {
    if (!enabled_) {
        return;
    }
    watched.due = true;
    watched.failures = 0;
    timer_.start(timing_.settle);
}

// The files due when the wait is over are read one at a time, each once the one before is
// in place.
void WorkbookWatcher::read_due() {
    for (const auto& [name, watched] : watched_) {
        if (watched.due && std::find(queue_.begin(), queue_.end(), name) == queue_.end()) {
            queue_.push_back(name);
        }
    }
    read_next();
}

void WorkbookWatcher::read_next() {
    if (job_.busy()) {
        return;
    }
    while (!queue_.empty()) {
        const std::string name = queue_.front();
        queue_.pop_front();
        // A reading reports to the registry, which renews `watched_`: look each one up anew.
        if (const auto found = watched_.find(name); found != watched_.end() && found->second.due) {
            read_again(name, found->second);
            return;
        }
    }
    emit reading({});
    watch_paths();
}

// A parse of a large workbook takes a second or two, so it never runs on the UI thread.
void WorkbookWatcher::read_again(const std::string& name, Watched& watched) {
    watched.due = false;
    const int failures = std::exchange(watched.failures, 0) + 1;
    const bool started = job_.start([this, attempt = Reading{name, watched.path, failures, nullptr,
                                                             nullptr}](session::JobTask&) mutable {
        try {
            // Gone from the disk reads as no workbook and no failure.
            attempt.wb = workbooks::read_if_present(attempt.path.toStdString());
        } catch (const std::exception&) {
            attempt.failure = std::current_exception();
        }
        return [this, attempt] {
            put_in_place(attempt);
            read_next();
        };
    });
    if (started) {
        emit reading(QString::fromStdString(name));
    } else {
        try_later(watched, failures - 1);
    }
}

// A file that is still being written reads as damaged or not at all: it is tried again a
// little later, and only a file that stays unreadable is reported.
void WorkbookWatcher::put_in_place(const Reading& reading) {
    const auto found = watched_.find(reading.name);
    if (found == watched_.end() || found->second.path != reading.path) {
        return;  // removed, or loaded from elsewhere, while it was read
    }
    if (reading.wb) {
        // Putting it in place renews `watched_`: `found` is not touched after it.
        if (files_.replace(reading.name, reading.path.toStdString(), reading.wb)) {
            log_(t_("msg_file_auto_reloaded") + reading.name);
            emit reloaded(QString::fromStdString(reading.name));
        }
        return;
    }
    Watched& watched = found->second;
    if (watched.due) {
        return;  // changed again meanwhile: the newer change is read instead
    }
    if (reading.failures < timing_.tries) {
        try_later(watched, reading.failures);
        return;
    }
    // Gone for good is no error: the user may have deleted the file.
    if (reading.failure) {
        watched.seen = stamp_of(watched.path);
        log_(workbooks::load_failure_line(reading.name, reading.failure, t_));
    }
}

void WorkbookWatcher::try_later(Watched& watched, int failures) {
    watched.due = true;
    watched.failures = failures;
    timer_.start(timing_.retry);
}

}  // namespace sorvane::app
