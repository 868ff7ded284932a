#include "playback_window/window_placement.h"

#include <algorithm>

#include "widgets/screen_fit.h"

namespace sorvane::playback {

namespace {

// The gap the right-hand place leaves after a main window of its default width (500).
constexpr int GAP = OFFSET_RIGHT_OF_MAIN - 500;

bool fits_across(int x, int width, const QRect& area) {
    return x >= area.left() && x + width <= area.left() + area.width();
}

}  // namespace

QPoint playback_window_position(const QRect& main, QSize size, const QRect& area) {
    // A main window grown wider than its classic 500 pixels keeps the same gap.
    const QPoint right =
        main.topLeft() + QPoint(std::max(OFFSET_RIGHT_OF_MAIN, main.width() + GAP), 0);
    if (area.isEmpty() || area.contains(QRect(right, size))) {
        return right;
    }
    QPoint placed = right;
    const int left_x = main.x() - GAP - size.width();
    if (!fits_across(right.x(), size.width(), area) && fits_across(left_x, size.width(), area)) {
        placed.setX(left_x);
    }
    return widgets::clamp_into(QRect(placed, size), area).topLeft();
}

}  // namespace sorvane::playback
