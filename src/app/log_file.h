#pragma once

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <vector>

// Saved log files: their suggested name and how their text is written.
namespace sorvane::app {

// "Log_" + the time as %Y%m%d_%H%M%S + ".txt", e.g. Log_20250314_090502.txt.
QString suggested_log_name(const QDateTime& local_time);

// Writes `text` to `path` as UTF-8 without a byte-order mark, with the platform's line
// breaks, replacing a file of that name but none of `files_in_use`. Throws
// std::runtime_error with the reason.
void write_log_file(const QString& path, const QString& text,
                    std::vector<std::filesystem::path> files_in_use = {});

}  // namespace sorvane::app
