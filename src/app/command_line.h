#pragma once

#include <QDir>
#include <QStringList>

// The files named on the command line, so that a file manager's "Open with" loads them.
namespace sorvane::app {

// The files among `arguments` (the program's name first, Qt's own options already taken
// out), as absolute paths against `start_dir`, the working directory the program started
// in. A file: URL stands for its local file.
QStringList files_to_open(const QStringList& arguments, const QDir& start_dir);

}  // namespace sorvane::app
