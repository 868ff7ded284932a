#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

class QPlainTextEdit;

// Carries log lines from any thread to the log area, in the order of the calls, together
// with actions that must take effect on the UI thread right after the lines posted before
// them (a run's final reset follows its end message). Lines from other threads are merged
// on a UI-thread timer, so that a flood of them costs the event loop a few large appends
// instead of one small append each.
namespace sorvane::app {

class LogRelay : public QObject {
    Q_OBJECT

  public:
    // Lives on the calling (UI) thread and writes to `area` for as long as it exists.
    explicit LogRelay(QPlainTextEdit* area, QObject* parent = nullptr);

    // Any thread: queues the line. On the UI thread the line, and every line queued
    // before it, is in the area when this returns. A line for a destroyed area is dropped.
    void post(std::string line);

    // Any thread: queues `action`, which runs on the UI thread after every line and action
    // queued before it, also once the area is gone. An action must not log.
    void post_action(std::function<void()> action);

    // UI thread: appends every queued line and runs every queued action now.
    void flush();

  signals:
    // Emitted by another thread when it has queued the first item of a burst; received
    // queued on the UI thread, where it starts the merge timer.
    void burst_started();
    // The area, bounded in lines, dropped its oldest text to make room for new lines.
    void lines_dropped();

  private:
    using Item = std::variant<std::string, std::function<void()>>;

    void enqueue(Item item);
    void flush_some();
    void apply(std::vector<Item>& items);
    void append(const QString& text);

    QPointer<QPlainTextEdit> area_;
    QTimer timer_;
    std::mutex mutex_;
    std::vector<Item> pending_;
    bool scheduled_ = false;  // a timer start is queued or the timer runs
};

}  // namespace sorvane::app
