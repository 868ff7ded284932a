#include "app/log_file.h"

#include <filesystem>
#include <ostream>

#include "files/file_aside.h"

namespace sorvane::app {

QString suggested_log_name(const QDateTime& local_time) {
    return QStringLiteral("Log_") + local_time.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".txt");
}

void write_log_file(const QString& path, const QString& text,
                    std::vector<std::filesystem::path> files_in_use) {
    QString lines = text;
#if defined(_WIN32)
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
    const QByteArray bytes = lines.toUtf8();
    // Written aside and renamed, so that a failure leaves the file that was there whole.
    files::write_file_aside({std::filesystem::path(path.toStdU16String()), std::move(files_in_use)},
                            [&](std::ostream& out) { out.write(bytes.constData(), bytes.size()); });
}

}  // namespace sorvane::app
