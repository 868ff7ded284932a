#pragma once

#include <QColor>
#include <QFont>

#include <QMargins>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QWidget;

// The look both windows share: their fonts, widths counted in characters and button
// backgrounds.
namespace sorvane::widgets {

// "MS Gothic" at `point_size`; elsewhere the nearest common font of the kind stands in.
QFont gothic_font(int point_size, bool bold);

// "Arial" at `point_size`, or its nearest stand-in.
QFont arial_font(int point_size);

// Gives `widget` the width of `chars` average characters of its font, plus its frame; a
// button whose label needs more gets the width of its label.
void set_width_in_chars(QWidget* widget, int chars);

// After relabelling: fits every widget of `window` that was given a width in characters
// to its new label or names, in the same way.
void fit_button_labels(QWidget* window);

// Gives `button` the height of `lines` lines of its font, plus its frame.
void set_height_in_lines(QPushButton* button, int lines);

// Paints the button's background in `colour`.
void set_background(QPushButton* button, const QColor& colour);

// The background a button is painted in.
QColor background(const QPushButton* button);

// Puts `widget` on a row of its own in `column`, with padding in pixels around it; an
// empty `alignment` lets it fill the width. A row of `stretch` above 0 takes that share of
// the height the window grows.
void add_row(QBoxLayout* column, QWidget* widget, Qt::Alignment alignment, QMargins padding,
             int stretch = 0);

// A frame laid out as a grid without margins or spacing between its cells.
QGridLayout* grid_frame(QWidget* parent, QWidget*& frame);

// Puts `widget` into a cell of `grid`, with padding in pixels around it.
void add_grid_cell(QGridLayout* grid, QWidget* widget, int row, int column, QMargins padding);

}  // namespace sorvane::widgets
