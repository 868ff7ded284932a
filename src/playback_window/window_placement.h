#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a new playback window opens, as plain rectangles.
namespace sorvane::playback {

// The playback window opens 515 pixels right of the main window's left edge, level with it,
// or 15 pixels right of its right edge when it is wider than 500.
inline constexpr int OFFSET_RIGHT_OF_MAIN = 515;

// The place of a playback window of `size` beside the main window `main` on the screen
// area `area`: right of the main window when it fits whole there; else as far left of it,
// when that fits; else the right-hand place moved into the area (its top too). An empty area keeps
// the right-hand place.
QPoint playback_window_position(const QRect& main, QSize size, const QRect& area);

// Where the main window `main` goes when a playback window of `size` opens beside it on
// `area`: where it is when the playback window fits right or left of it; else slid left,
// as far as the area allows, so that the two windows overlap as little as they can (a
// 1024-pixel screen holds both but for a few pixels).
QPoint main_window_making_room(const QRect& main, QSize size, const QRect& area);

}  // namespace sorvane::playback
