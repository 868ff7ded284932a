/*
 * Builds the main window as one column of widgets and gives them their texts. create_menu makes
 * the widgets once and ends in relabel, which a language switch can call again with its own text
 * lookup. The name of the workbook being read is remembered, so that a relabel can word it afresh.
 * A close request goes to the installed handler, if there is one.
 */
#include "app/main_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "app/output_combo.h"
#include "widgets/line_sized.h"
#include "widgets/widget_look.h"

namespace sorvane::app {

namespace {

// Shared by the load and playback buttons, which sets them apart from the plain ones.
const QColor LOAD_BUTTON_BACKGROUND{"#e1f5fe"};

QPushButton* coloured_button(QWidget* parent, const QColor& colour) {
    auto* button = new QPushButton(parent);
    widgets::set_background(button, colour);
    return button;
}

}  // namespace

QPoint main_window_position(QSize screen) {
    const auto centred = [](int screen_extent, int window_extent) {
        // Halves are cut toward zero on either side: a difference of 105 gives 52, and -105 gives
        // -52.
        return static_cast<int>(std::trunc((screen_extent - window_extent) / 2.0));
    };
    // A 1920×1080 screen gives 710 - 200 = 510 and 260. A screen 400 pixels wide gives -50 - 200 =
    // -250, which is not clamped.
    return {centred(screen.width(), MAIN_WINDOW_SIZE.width()) - 200,
            centred(screen.height(), MAIN_WINDOW_SIZE.height())};
}

MainWindow::MainWindow() = default;

// Must run before show_reading, which uses reading_label unchecked. A second call would make a
// second set of widgets and point the members at it.
void MainWindow::create_menu(const TextLookup& t) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    btn_lang = new QPushButton(QStringLiteral("JP/EN"), this);
    btn_lang->setFont(widgets::arial_font(8));
    widgets::set_width_in_chars(btn_lang, 6);
    widgets::add_row(column, btn_lang, Qt::AlignRight, {10, 2, 10, 2});

    main_label = new QLabel(this);
    main_label->setFont(widgets::gothic_font(20, true));
    widgets::add_row(column, main_label, Qt::AlignHCenter, {0, 5, 0, 25});

    btn_load = coloured_button(this, LOAD_BUTTON_BACKGROUND);
    btn_import_midi = new QPushButton(this);
    btn_play_win = coloured_button(this, LOAD_BUTTON_BACKGROUND);
    btn_reload_conf = new QPushButton(this);
    btn_reload_midi = new QPushButton(this);
    for (QPushButton* button :
         {btn_load, btn_import_midi, btn_play_win, btn_reload_conf, btn_reload_midi}) {
        widgets::set_width_in_chars(button, 28);
        // This button shares the common width but gets its place in output_row, next to the
        // drop-down.
        if (button != btn_reload_midi) {
            widgets::add_row(column, button, Qt::AlignHCenter, {0, 1, 0, 1});
        }
    }
    widgets::add_row(column, output_row(), Qt::AlignHCenter, {0, 1, 0, 1});
    chk_auto_reload = new QCheckBox(this);
    chk_auto_reload->setChecked(true);
    widgets::add_row(column, chk_auto_reload, Qt::AlignHCenter, {0, 1, 0, 1});

    // The log's header, and beside it what is being read in the background. A long file
    // name is cut rather than widening the window; its tooltip holds it whole.
    auto* log_header = new QHBoxLayout;
    log_header->setContentsMargins(20, 5, 20, 0);
    log_header->setSpacing(12);
    label_log = new QLabel(this);
    reading_label = new QLabel(this);
    reading_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    log_header->addWidget(label_log);
    // The ignored size policy keeps the text from asking for width; the stretch of 1 gives the
    // label whatever label_log leaves over.
    log_header->addWidget(reading_label, 1);
    column->addLayout(log_header);

    // 65 characters by 10 lines at the window's size; the log takes what the window grows.
    log_area = new widgets::LineSized<QPlainTextEdit>(this, {65, 10}, {30, 3});
    // The user may type into the log; the program's own lines need no undo.
    log_area->setUndoRedoEnabled(false);
    widgets::add_row(column, log_area, {}, {20, 2, 20, 2}, 1);

    QWidget* log_btn_frame = nullptr;
    // The frame comes back through log_btn_frame, so the buttons can take it as their parent only
    // after this call.
    QGridLayout* grid = widgets::grid_frame(this, log_btn_frame);
    btn_clear_log = new QPushButton(log_btn_frame);
    btn_save_log = new QPushButton(log_btn_frame);
    for (auto [button, grid_column] : {std::pair{btn_clear_log, 0}, std::pair{btn_save_log, 1}}) {
        widgets::set_width_in_chars(button, 13);
        widgets::add_grid_cell(grid, button, 0, grid_column, {5, 0, 5, 0});
    }
    widgets::add_row(column, log_btn_frame, Qt::AlignHCenter, {0, 2, 0, 2});

    btn_close = new QPushButton(this);
    widgets::set_width_in_chars(btn_close, 22);
    widgets::add_row(column, btn_close, Qt::AlignHCenter, {0, 40, 0, 10});
    // Runs last, because relabel takes a non-null main_label as the sign that all the other
    // widgets exist too.
    relabel(t);
}

// Reload MIDI Device with the drop-down of the outputs beside it.
QWidget* MainWindow::output_row() {
    QWidget* frame = nullptr;
    QGridLayout* grid = widgets::grid_frame(this, frame);
    // Moved from the window into the frame so that it is laid out with the drop-down. create_menu
    // must have made it before calling here.
    btn_reload_midi->setParent(frame);
    output_combo = new OutputCombo(frame);
    widgets::add_grid_cell(grid, btn_reload_midi, 0, 0, {0, 0, 4, 0});
    widgets::add_grid_cell(grid, output_combo, 0, 1, {4, 0, 0, 0});
    return frame;
}

void MainWindow::relabel(const TextLookup& t) {
    setWindowTitle(t("title"));
    // Before create_menu there are no widgets, and only the title can be set.
    if (main_label == nullptr) {
        return;
    }
    main_label->setText(t("main_label"));
    btn_load->setText(t("btn_load"));
    btn_import_midi->setText(t("btn_import_midi"));
    btn_play_win->setText(t("btn_play_win"));
    btn_reload_conf->setText(t("btn_reload_conf"));
    btn_reload_midi->setText(t("btn_reload_midi"));
    chk_auto_reload->setText(t("chk_auto_reload"));
    label_log->setText(t("log_header"));
    btn_clear_log->setText(t("btn_clear_log"));
    btn_save_log->setText(t("btn_save_log"));
    btn_close->setText(t("btn_close"));
    // The line's prefix depends on the language, so it is built again from the remembered name.
    show_reading(reading_name_, t);
    widgets::fit_button_labels(this);
}

void MainWindow::show_reading(const QString& name, const TextLookup& t) {
    // relabel passes reading_name_ itself as the name; assigning it to itself changes nothing.
    reading_name_ = name;
    const QString text = name.isEmpty() ? QString() : t("msg_file_reading") + name;
    reading_label->setText(text);
    reading_label->setToolTip(text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Without a handler the window closes as any other widget does.
    if (!close_handler_) {
        QWidget::closeEvent(event);
        return;
    }
    // The handler ends the process; the window is not closed the ordinary way.
    event->ignore();
    close_handler_();
}

}  // namespace sorvane::app
