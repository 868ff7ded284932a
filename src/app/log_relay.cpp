#include "app/log_relay.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>
#include <algorithm>

namespace sorvane::app {

namespace {

// Merging for this long turns a burst from a worker into a handful of appends.
constexpr int MERGE_INTERVAL_MS = 30;

// One append stays short enough that the windows keep answering during a long burst.
constexpr std::size_t MAX_LINES_PER_APPEND = 5000;

}  // namespace

LogRelay::LogRelay(QPlainTextEdit* area, QObject* parent) : QObject(parent), area_(area) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LogRelay::flush_some);
}

void LogRelay::post(std::string line) {
    const bool on_ui_thread = QThread::currentThread() == thread();
    bool start_timer = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(line));
        if (!on_ui_thread && !scheduled_) {
            scheduled_ = start_timer = true;
        }
    }
    if (on_ui_thread) {
        flush();
    } else if (start_timer) {
        // A timer is started on its own thread only.
        QMetaObject::invokeMethod(
            this, [this] { timer_.start(MERGE_INTERVAL_MS); }, Qt::QueuedConnection);
    }
}

void LogRelay::flush() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(pending_);
    }
    append(lines);
}

void LogRelay::flush_some() {
    std::vector<std::string> lines;
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        const auto count = std::min(pending_.size(), MAX_LINES_PER_APPEND);
        lines.assign(std::make_move_iterator(pending_.begin()),
                     std::make_move_iterator(pending_.begin() + count));
        pending_.erase(pending_.begin(), pending_.begin() + count);
        more = !pending_.empty();
        scheduled_ = more;
    }
    append(lines);
    if (more) {
        // The rest follows once the events that queued up meanwhile have been handled.
        timer_.start(0);
    }
}

void LogRelay::append(const std::vector<std::string>& lines) {
    if (lines.empty() || area_.isNull()) {
        return;
    }
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line);
        text += QLatin1Char('\n');
    }
    QTextCursor end(area_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // The end is shown even when the user has scrolled back.
    QScrollBar* bar = area_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace sorvane::app
