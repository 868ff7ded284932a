#pragma once

#include <QObject>
#include <QSize>
#include <vector>

class QWidget;

// Widgets of fixed size that take up what a window grows beyond its default size, so that
// at the default size every widget stays where the window's layout puts it.
namespace sorvane::widgets {

struct GrowingWidget {
    QWidget* widget;
    double width_share;   // of the extra width; 0 leaves the width to the layout
    double height_share;  // of the extra height
};

class WindowGrowth : public QObject {
    Q_OBJECT

  public:
    // Follows `window`'s size from now on; the widgets' present fixed sizes are their sizes
    // at `default_size`. The window may shrink to what its layout needs at most.
    WindowGrowth(QWidget* window, QSize default_size, std::vector<GrowingWidget> widgets);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        GrowingWidget growing;
        QSize base;
    };
    void fit(QSize window_size);

    QSize default_size_;
    std::vector<Entry> entries_;
};

}  // namespace sorvane::widgets
