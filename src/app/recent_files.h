#pragma once

#include <QString>
#include <QStringList>

// The list of recently loaded workbooks: full paths, newest first.
namespace sorvane::app {

inline constexpr qsizetype RECENT_LIMIT = 10;

// `recent` with `path` first, its earlier entry dropped, cut to the newest RECENT_LIMIT.
QStringList with_recent(QStringList recent, const QString& path);

// `recent` without the files that are no longer there.
QStringList without_missing(const QStringList& recent);

}  // namespace sorvane::app
