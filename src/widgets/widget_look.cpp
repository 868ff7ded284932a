#include "widgets/widget_look.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <algorithm>

namespace sorvane::widgets {

namespace {

// The room a widget's frame and margins take around its text, at both sides together.
int chrome_width(const QWidget* widget) {
    const QStyle* style = widget->style();
    if (qobject_cast<const QPushButton*>(widget) != nullptr) {
        return 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
                    style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget));
    }
    // Entry fields, spin boxes and drop-down lists: the frame, and the arrows where a
    // widget has them.
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget) + 4;
    const bool has_arrows = qobject_cast<const QLineEdit*>(widget) == nullptr;
    return has_arrows ? frame + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget)
                      : frame;
}

// Where a widget keeps the width in characters it was given.
constexpr char width_in_chars_property[] = "sorvane_width_in_chars";

// The width of `chars` average characters plus the frame; a button whose label needs
// more (some English labels do) gets what its label needs rather than cutting it off.
int needed_width(const QWidget* widget, int chars) {
    const int chrome = chrome_width(widget);
    const int width = chars * widget->fontMetrics().averageCharWidth() + chrome;
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        return std::max(width, button->fontMetrics().horizontalAdvance(button->text()) + chrome);
    }
    // A drop-down list shows its longest name whole, a spin box its widest number.
    if (qobject_cast<const QComboBox*>(widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(widget) != nullptr) {
        return std::max(width, widget->minimumSizeHint().width());
    }
    return width;
}

}  // namespace

QFont gothic_font(int point_size, bool bold) {
    QFont font;
    font.setFamilies({"MS Gothic", "IPAGothic", "Noto Sans CJK JP", "VL Gothic", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

QFont arial_font(int point_size) {
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans", "Arimo", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(point_size);
    return font;
}

void set_width_in_chars(QWidget* widget, int chars) {
    widget->setProperty(width_in_chars_property, chars);
    widget->setFixedWidth(needed_width(widget, chars));
}

void fit_button_labels(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QVariant chars = widget->property(width_in_chars_property);
        if (chars.isValid()) {
            widget->setFixedWidth(needed_width(widget, chars.toInt()));
        }
    }
}
void set_height_in_lines(QPushButton* button, int lines) {
    const QStyle* style = button->style();
    const int chrome = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                            style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    button->setFixedHeight(lines * button->fontMetrics().lineSpacing() + chrome);
}

void set_background(QPushButton* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
}

QColor background(const QPushButton* button) {
    return button->palette().color(QPalette::Button);
}

void add_row(QBoxLayout* column, QWidget* widget, Qt::Alignment alignment, QMargins padding,
             int stretch) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(padding);
    row->addWidget(widget, 0, alignment);
    column->addLayout(row, stretch);
}

QGridLayout* grid_frame(QWidget* parent, QWidget*& frame) {
    frame = new QWidget(parent);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

void add_grid_cell(QGridLayout* grid, QWidget* widget, int row, int column, QMargins padding) {
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(padding);
    cell->addWidget(widget);
    grid->addLayout(cell, row, column);
}

}  // namespace sorvane::widgets
