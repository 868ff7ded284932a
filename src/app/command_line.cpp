/*
 * Turns the program's arguments into clean absolute paths, in their order, without checking that
 * the files exist.
 */
#include "app/command_line.h"

#include <QUrl>

namespace sorvane::app {

QStringList files_to_open(const QStringList& arguments, const QDir& start_dir) {
    QStringList files;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments[at];
        const QString path =
            argument.startsWith(QStringLiteral("file:")) ? QUrl(argument).toLocalFile() : argument;
        // An empty argument or a URL without a local path would resolve to start_dir itself.
        if (!path.isEmpty()) {
            files << QDir::cleanPath(start_dir.absoluteFilePath(path));
        }
    }
    return files;
}

}  // namespace sorvane::app
