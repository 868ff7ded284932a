#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>

// Where a piano roll puts time and pitch on the screen: steps from left to right after the
// keyboard, keys from bottom to top under the header, the view scrolled by whole pixels.
namespace sorvane::playback {

struct RollGeometry {
    static constexpr int KEYBOARD_WIDTH = 34;
    static constexpr int HEADER_HEIGHT = 32;  // measure numbers, then navigation marks
    static constexpr int MARGIN_KEYS = 2;     // empty keys above and below the notes

    QRect area;                // the whole view
    double step_width = 12.0;  // pixels a step
    int scroll = 0;            // pixels scrolled from the first step
    int lowest = 60;           // the lowest key shown
    int highest = 72;          // the highest key shown

    int roll_left() const { return area.left() + KEYBOARD_WIDTH; }
    int roll_width() const { return std::max(1, area.width() - KEYBOARD_WIDTH); }
    int roll_top() const { return area.top() + HEADER_HEIGHT; }
    double key_height() const {
        return static_cast<double>(std::max(1, area.bottom() + 1 - roll_top())) /
               (highest - lowest + 1);
    }

    double x_of(double step) const { return roll_left() + step * step_width - scroll; }
    double step_at(int x) const { return (x - roll_left() + scroll) / step_width; }
    double y_of(int key) const { return roll_top() + (highest - key) * key_height(); }
    int key_at(int y) const {
        return highest - static_cast<int>(std::floor((y - roll_top()) / key_height()));
    }
    // The steps in sight, the first and one past the last.
    std::int64_t first_step() const {
        return static_cast<std::int64_t>(std::floor(step_at(roll_left())));
    }
    std::int64_t end_step() const {
        return static_cast<std::int64_t>(std::ceil(step_at(roll_left() + roll_width()))) + 1;
    }
};

}  // namespace sorvane::playback
