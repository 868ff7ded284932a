#include "app/log_relay.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <algorithm>

namespace sorvane::app {

namespace {

// Merging for this long turns a burst from a worker into a handful of appends.
constexpr int MERGE_INTERVAL_MS = 30;

// One batch stays short enough that the windows keep answering during a long burst.
constexpr std::size_t MAX_LINES_PER_APPEND = 5000;

}  // namespace

LogRelay::LogRelay(QPlainTextEdit* area, QObject* parent) : QObject(parent), area_(area) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LogRelay::flush_some);
    // A connection made once on the UI thread, rather than a call built by the worker, so
    // that the worker never owns a piece of the event queue's machinery.
    connect(
        this, &LogRelay::burst_started, this, [this] { timer_.start(MERGE_INTERVAL_MS); },
        Qt::QueuedConnection);
}

void LogRelay::post(std::string line) {
    enqueue(std::move(line));
}

void LogRelay::post_action(std::function<void()> action) {
    enqueue(std::move(action));
}

void LogRelay::enqueue(Item item) {
    const bool on_ui_thread = QThread::currentThread() == thread();
    bool start_timer = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(item));
        if (!on_ui_thread && !scheduled_) {
            scheduled_ = start_timer = true;
        }
    }
    if (on_ui_thread) {
        flush();
    } else if (start_timer) {
        // A timer is started on its own thread only.
        emit burst_started();
    }
}

void LogRelay::flush() {
    std::vector<Item> items;
    {
        std::lock_guard lock(mutex_);
        items.swap(pending_);
    }
    apply(items);
}

void LogRelay::flush_some() {
    std::vector<Item> items;
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        const auto count = std::min(pending_.size(), MAX_LINES_PER_APPEND);
        items.assign(std::make_move_iterator(pending_.begin()),
                     std::make_move_iterator(pending_.begin() + count));
        pending_.erase(pending_.begin(), pending_.begin() + count);
        more = !pending_.empty();
        scheduled_ = more;
    }
    apply(items);
    if (more) {
        // The rest follows once the events that queued up meanwhile have been handled.
        timer_.start(0);
    }
}

void LogRelay::apply(std::vector<Item>& items) {
    // Lines between two actions go in as one append; an action sees every line before it.
    QString text;
    for (Item& item : items) {
        if (auto* line = std::get_if<std::string>(&item)) {
            text += QString::fromStdString(*line);
            text += QLatin1Char('\n');
            continue;
        }
        append(text);
        text.clear();
        std::get<std::function<void()>>(item)();
    }
    append(text);
}

void LogRelay::append(const QString& text) {
    if (text.isEmpty() || area_.isNull()) {
        return;
    }
    QTextDocument* document = area_->document();
    const int before = document->characterCount();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // An area with a bound on its lines makes room by dropping the oldest ones.
    if (document->characterCount() < before + text.size()) {
        emit lines_dropped();
    }
    // The end is shown even when the user has scrolled back.
    QScrollBar* bar = area_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace sorvane::app
