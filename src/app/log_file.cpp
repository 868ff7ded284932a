#include "app/log_file.h"

#include <QFile>
#include <stdexcept>

namespace sorvane::app {

QString suggested_log_name(const QDateTime& local_time) {
    return QStringLiteral("Log_") + local_time.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".txt");
}

void write_log_file(const QString& path, const QString& text) {
    QFile file(path);
    const auto failure = [&] {
        return std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    };
    // Text mode writes the platform's line breaks.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        throw failure();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw failure();
    }
}

}  // namespace sorvane::app
