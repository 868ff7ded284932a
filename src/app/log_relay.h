#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <mutex>
#include <string>
#include <vector>

class QPlainTextEdit;

// Carries log lines from any thread to the log area, in the order of the calls. Lines from
// other threads are merged on a UI-thread timer, so that a flood of them costs the event
// loop a few large appends instead of one small append each.
namespace sorvane::app {

class LogRelay : public QObject {
    Q_OBJECT

  public:
    // Lives on the calling (UI) thread and writes to `area` for as long as it exists.
    explicit LogRelay(QPlainTextEdit* area, QObject* parent = nullptr);

    // Any thread: queues the line. On the UI thread the line, and every line queued
    // before it, is in the area when this returns. A line for a destroyed area is dropped.
    void post(std::string line);

    // UI thread: appends every queued line now.
    void flush();

  private:
    void flush_some();
    void append(const std::vector<std::string>& lines);

    QPointer<QPlainTextEdit> area_;
    QTimer timer_;
    std::mutex mutex_;
    std::vector<std::string> pending_;
    bool scheduled_ = false;  // a timer start is queued or the timer runs
};

}  // namespace sorvane::app
