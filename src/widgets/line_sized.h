#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QWidget>
#include <cmath>

// Scrolling widgets measured in their font: a list or a log asks for so many lines (and
// characters) and takes fewer, down to a least size, when the window is small. The window's
// layout gives them what the window grows, so nothing is fixed that a resize could break.
namespace sorvane::widgets {

struct TextExtent {
    int chars = 0;  // 0: as wide as the widget asks by itself
    int lines = 1;
};

template <typename Base>
class LineSized : public Base {
  public:
    LineSized(QWidget* parent, TextExtent wanted, TextExtent least)
        : Base(parent), wanted_(wanted), least_(least) {
        this->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return size_of(wanted_, Base::sizeHint()); }
    QSize minimumSizeHint() const override { return size_of(least_, Base::minimumSizeHint()); }

  private:
    QSize size_of(TextExtent extent, QSize otherwise) const {
        const QFontMetrics metrics = this->fontMetrics();
        // The frame and the margins the text keeps inside it.
        const int chrome = 2 * this->frameWidth() + 8;
        return {extent.chars > 0 ? extent.chars * metrics.averageCharWidth() + chrome
                                 : otherwise.width(),
                extent.lines * metrics.lineSpacing() + chrome};
    }

    TextExtent wanted_;
    TextExtent least_;
};

}  // namespace sorvane::widgets
