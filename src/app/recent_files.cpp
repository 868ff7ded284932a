/*
 * Edits the list of recent workbooks by value; storing the result is left to the caller.
 */
#include "app/recent_files.h"

#include <QFileInfo>

namespace sorvane::app {

QStringList with_recent(QStringList recent, const QString& path) {
    // Loading C from the list A, B, C gives C, A, B.
    recent.removeAll(path);
    recent.prepend(path);
    return recent.mid(0, RECENT_LIMIT);
}

QStringList without_missing(const QStringList& recent) {
    QStringList present;
    for (const QString& path : recent) {
        if (QFileInfo(path).isFile()) {
            present << path;
        }
    }
    return present;
}

}  // namespace sorvane::app
