/*
 * Fits a window's rectangle into the usable area of one screen. fit_on_screens picks the area that
 * shares the most with the window, or the first one when none overlaps, and clamp_into then
 * shrinks and moves the window. available_areas lists the primary screen first, which makes it
 * that fallback.
 */
#include "widgets/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace sorvane::widgets {

namespace {

qint64 overlap(const QRect& one, const QRect& other) {
    const QRect common = one.intersected(other);
    return common.isEmpty() ? 0 : qint64{common.width()} * common.height();
}

int clamp_start(int start, int extent, int area_start, int area_extent) {
    // The extent must not exceed area_extent, or the upper bound drops below the lower and
    // std::clamp is undefined; clamp_into bounds the size first for this reason. Start 1800 with
    // extent 400 in an area from 0 to 1920 gives 1520.
    return std::clamp(start, area_start, area_start + area_extent - extent);
}

}  // namespace

QRect clamp_into(const QRect& window, const QRect& area) {
    const QSize size = window.size().boundedTo(area.size());
    return {clamp_start(window.x(), size.width(), area.x(), area.width()),
            clamp_start(window.y(), size.height(), area.y(), area.height()), size.width(),
            size.height()};
}

QRect fit_on_screens(const QRect& window, const QList<QRect>& areas) {
    if (areas.isEmpty()) {
        return window;
    }
    const QRect* best = &areas.front();
    qint64 best_overlap = 0;
    for (const QRect& area : areas) {
        if (const qint64 shared = overlap(window, area); shared > best_overlap) {
            best = &area;
            best_overlap = shared;
        }
    }
    return clamp_into(window, *best);
}

QList<QRect> available_areas() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        areas << primary->availableGeometry();
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            areas << screen->availableGeometry();
        }
    }
    return areas;
}

QRect available_area(const QWidget* widget) {
    const QScreen* screen = widget->screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace sorvane::widgets
