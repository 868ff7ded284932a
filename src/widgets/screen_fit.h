#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Keeping windows on the screens that are there: places and sizes are plain rectangles, so
// that the rules can be checked without a display.
namespace sorvane::widgets {

// `window` moved, and shrunk where it is larger, so that it lies whole inside `area`.
QRect clamp_into(const QRect& window, const QRect& area);

// A remembered window brought back onto the screens of now: onto the area it overlaps
// most, or the first area (the primary screen's) when it overlaps none.
QRect fit_on_screens(const QRect& window, const QList<QRect>& areas);

// The available areas of the screens, the primary screen's first.
QList<QRect> available_areas();

// The available area of the screen `widget` is on.
QRect available_area(const QWidget* widget);

}  // namespace sorvane::widgets
