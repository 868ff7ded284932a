/*
 * Hands the space a window gains beyond its default size to chosen widgets, in set shares. The
 * constructor records base sizes and watches the window; a resize then leads to fit(), which sets
 * new sizes from those bases.
 */
#include "widgets/window_growth.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace sorvane::widgets {

WindowGrowth::WindowGrowth(QWidget* window, QSize default_size, std::vector<GrowingWidget> widgets)
    : QObject(window), default_size_(default_size) {
    for (const GrowingWidget& growing : widgets) {
        // For a widget of fixed size the minimum is that size, so it serves as the base.
        entries_.push_back({growing, growing.widget->minimumSize()});
    }
    // An explicit minimum keeps the layout from raising it to the grown widgets' sizes,
    // which would forbid shrinking the window back.
    if (window->layout() != nullptr) {
        window->setMinimumSize(window->layout()->minimumSize().boundedTo(default_size));
    }
    window->installEventFilter(this);
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        fit(static_cast<QWidget*>(watched)->size());
    }
    // False lets the window go on to handle the resize itself.
    return false;
}

void WindowGrowth::fit(QSize window_size) {
    const int extra_width = std::max(0, window_size.width() - default_size_.width());
    const int extra_height = std::max(0, window_size.height() - default_size_.height());
    for (const Entry& entry : entries_) {
        QWidget* widget = entry.growing.widget;
        if (entry.growing.width_share > 0) {
            // Counted from the base, so repeated resizes don't add up: base 200, share 0.5 and 101
            // extra pixels give 250.
            widget->setFixedWidth(
                entry.base.width() +
                static_cast<int>(std::floor(extra_width * entry.growing.width_share)));
        }
        if (entry.growing.height_share > 0) {
            widget->setFixedHeight(
                entry.base.height() +
                static_cast<int>(std::floor(extra_height * entry.growing.height_share)));
        }
    }
}

}  // namespace sorvane::widgets
