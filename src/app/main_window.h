#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>
#include <string_view>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sorvane::app {
class OutputCombo;
}

// The main window: its widgets in one column, and its close button's route.
namespace sorvane::app {

// Where the 500×560 main window goes on a screen of `screen` pixels: centred, then 200
// pixels to the left (the playback window opens at its right). May be off the screen.
QPoint main_window_position(QSize screen);

inline constexpr QSize MAIN_WINDOW_SIZE{500, 560};

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    using TextLookup = std::function<QString(std::string_view key)>;

    MainWindow();

    // `create_menu`: builds the widgets, labelled through `t`; called once.
    void create_menu(const TextLookup& t);

    // Gives every text that changes with the language its text from `t`, the title too.
    void relabel(const TextLookup& t);

    // Shows above the log that the workbook `name` is being read again, in the texts of
    // `t`; an empty name shows nothing. A relabel keeps it in the new language.
    void show_reading(const QString& name, const TextLookup& t);

    // The window manager's close request goes here instead of closing the window.
    void set_close_handler(std::function<void()> handler) { close_handler_ = std::move(handler); }

    QPushButton* btn_lang = nullptr;  // "JP/EN", never relabelled
    QLabel* main_label = nullptr;
    QPushButton* btn_load = nullptr;
    QPushButton* btn_import_midi = nullptr;
    QPushButton* btn_play_win = nullptr;
    QPushButton* btn_reload_conf = nullptr;
    QPushButton* btn_reload_midi = nullptr;
    QCheckBox* chk_auto_reload = nullptr;  // reload on save; on at first
    OutputCombo* output_combo = nullptr;   // beside `btn_reload_midi`
    QLabel* label_log = nullptr;
    QLabel* reading_label = nullptr;  // the workbook being read again, while it is
    QPlainTextEdit* log_area = nullptr;
    QPushButton* btn_clear_log = nullptr;
    QPushButton* btn_save_log = nullptr;
    QPushButton* btn_close = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* output_row();

    std::function<void()> close_handler_;
    QString reading_name_;
};

}  // namespace sorvane::app
