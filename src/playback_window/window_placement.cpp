/*
 * Works out both windows' places from the same offsets and width test, so a main window with room
 * across on either side is not slid.
 */
#include "playback_window/window_placement.h"

#include <algorithm>

#include "widgets/screen_fit.h"

namespace sorvane::playback {

namespace {

// The gap the right-hand place leaves after a main window of its default width (500).
constexpr int GAP = OFFSET_RIGHT_OF_MAIN - 500;

// Compares with left plus width because QRect::right() lies one pixel short of that edge.
bool fits_across(int x, int width, const QRect& area) {
    return x >= area.left() && x + width <= area.left() + area.width();
}

// A main window grown wider than its classic 500 pixels keeps the same gap.
int right_offset(const QRect& main) {
    return std::max(OFFSET_RIGHT_OF_MAIN, main.width() + GAP);
}

int left_x(const QRect& main, QSize size) {
    return main.x() - GAP - size.width();
}

}  // namespace

QPoint playback_window_position(const QRect& main, QSize size, const QRect& area) {
    const QPoint right = main.topLeft() + QPoint(right_offset(main), 0);
    if (area.isEmpty() || area.contains(QRect(right, size))) {
        return right;
    }
    QPoint placed = right;
    // Only width changes the side; a window that is merely too low stays on the right and is moved
    // by the clamp.
    if (!fits_across(right.x(), size.width(), area) &&
        fits_across(left_x(main, size), size.width(), area)) {
        placed.setX(left_x(main, size));
    }
    return widgets::clamp_into(QRect(placed, size), area).topLeft();
}

QPoint main_window_making_room(const QRect& main, QSize size, const QRect& area) {
    const int right_x = main.x() + right_offset(main);
    if (area.isEmpty() || fits_across(right_x, size.width(), area) ||
        fits_across(left_x(main, size), size.width(), area)) {
        return main.topLeft();
    }
    // Main at x 200 and 500 wide, a 520-wide window, area 0 to 1024: the right place ends at 1235,
    // 211 over, and 200 - 211 is held at 0.
    const int short_by = right_x + size.width() - (area.left() + area.width());
    const int slid = std::max(main.x() - short_by, area.left());
    // A main window already left of the area keeps its x instead of being pulled right.
    return {std::min(slid, main.x()), main.y()};
}

}  // namespace sorvane::playback
