/*
 * Puts a filter on a list's viewport that drops presses, releases, double clicks and drags landing
 * on no item, so the view does not get to act on them.
 */
#include "playback_window/list_click_guard.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace sorvane::playback {

namespace {

// Swallows the mouse events of the list's viewport that would select nothing.
class EmptyClickFilter final : public QObject {
  public:
    // The list is the filter's parent and deletes it, so list_ stays valid while the filter
    // receives events.
    explicit EmptyClickFilter(QAbstractItemView* list) : QObject(list), list_(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // A move without a button held is mere hovering and goes through; the other three
                // kinds count whatever buttons are held.
                const bool selects =
                    event->type() != QEvent::MouseMove || mouse->buttons() != Qt::NoButton;
                if (selects && !list_->indexAt(mouse->position().toPoint()).isValid()) {
                    return true;
                }
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAbstractItemView* list_;
};

}  // namespace

void keep_selection_on_empty_clicks(QAbstractItemView* list) {
    // A scroll area gets its mouse events at the viewport, and indexAt expects positions in the
    // viewport's coordinates.
    list->viewport()->installEventFilter(new EmptyClickFilter(list));
}

}  // namespace sorvane::playback
