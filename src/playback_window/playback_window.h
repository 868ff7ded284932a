#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "playback_window/export_actions.h"
#include "playback_window/run_settings_reader.h"
#include "playback_window/window_texts.h"
#include "session/playback_session.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sorvane::workbooks {
class LoadedFiles;
}
namespace sorvane::widgets {
class FileDialogs;
}

// The playback window: the loaded workbooks and the playable sheets of the chosen one,
// the settings of a run, and Play (pause, resume) and Stop. A top-level child of the
// main window, destroyed with it or by its own Close.
namespace sorvane::playback {

class PositionPanel;
class PanicButton;
class MutePanel;
class PracticePanel;
class ScoreWindow;
class SettingSpinBox;

class PlaybackWindow : public QWidget {
    Q_OBJECT

  public:
    // Builds the window beside `main_window`, with fresh lists of `files`, nothing
    // selected, the settings of a new window and the Play button in the idle look. It
    // follows `session` from then on: its state changes and its language switches.
    // `seams` give its file dialogs and serve its export buttons.
    PlaybackWindow(session::PlaybackSession& session, workbooks::LoadedFiles& files,
                   WindowTexts texts, QWidget* main_window, WindowSeams seams = {});
    ~PlaybackWindow() override;

    // `refresh_lists`: the registry's names in order; nothing selected, no sheets.
    void refresh_lists();
    // The registry changed (a workbook loaded, read again or removed, in either window):
    // the lists show it, keeping what was selected while it is there. When nothing was
    // selected and one workbook is loaded, it is selected, and its sheet when it has one.
    void follow_registry();
    // `on_file_select`: the playable sheets of the selected file, or none.
    void on_file_select();
    // `reload_selected_file`: reads the selected file again and keeps the chosen sheet
    // selected and in view while it is still playable. Nothing without a selected file.
    void reload_selected_file();
    // The workbook `name` was read again: when it is the selected file, its sheets are
    // listed anew, the chosen sheet kept selected and in view while it is still playable.
    void show_file_reloaded(const std::string& name);
    // `remove_selected_file`: drops the selected file from the registry and refreshes.
    void remove_selected_file();
    // `toggle_play`: idle starts a run of the selected sheet, playing pauses, paused
    // resumes. A setting that is no number, or a sheet the workbook no longer has, starts
    // nothing and logs "Error: " with the reason.
    void toggle_play();
    // `stop_playback`: stops the run under way (in any state) and shows the idle look.
    void stop_playback();
    // "Check Sheet": checks the selected sheet against the row map a run would take, in a
    // dialog of its own that shows the findings once the check is done. Nothing without a
    // selected sheet.
    void check_selected_sheet();
    // "Score View": shows the piano roll of the piece shown in a window of its own, made at
    // the first press and raised at the next.
    void show_score_view();
    // `update_selection_window_text`: relabels in the current language, carrying the
    // instrument over by position; the session's language switch calls it.
    void update_selection_window_text();
    // The settings as typed.
    SettingTexts setting_texts() const;

    QLabel* sw_title_label = nullptr;
    QPushButton* sw_btn_refresh = nullptr;
    QPushButton* sw_btn_reload = nullptr;
    QPushButton* sw_btn_remove = nullptr;
    QListWidget* file_list = nullptr;
    QListWidget* sheet_list = nullptr;
    QLabel* sw_lbl_speed = nullptr;
    QLineEdit* speed_v = nullptr;
    QLabel* sw_lbl_msr = nullptr;
    QLineEdit* start_msr_v = nullptr;
    QLabel* sw_lbl_trans = nullptr;
    SettingSpinBox* transpose_v = nullptr;
    QLabel* sw_lbl_vol = nullptr;
    SettingSpinBox* volume_v = nullptr;
    QLabel* sw_lbl_inst = nullptr;
    QComboBox* sw_inst_c = nullptr;
    QPushButton* sw_btn_play = nullptr;
    QPushButton* sw_btn_stop = nullptr;
    PanicButton* sw_btn_panic = nullptr;
    QPushButton* sw_btn_close = nullptr;
    QPushButton* sw_btn_check = nullptr;
    QPushButton* sw_btn_score = nullptr;
    ScoreWindow* score_window = nullptr;  // once opened
    PositionPanel* position_panel = nullptr;
    ExportActions* export_actions = nullptr;
    PracticePanel* practice_panel = nullptr;
    MutePanel* mute_panel = nullptr;
    // The last "Error: " line since the last Play: a refusal shows where the person
    // clicked, also when the main window's log is out of sight.
    QLabel* notice_label = nullptr;

  private:
    // Play (from idle), Check Sheet and the exports can be pressed while a sheet is chosen.
    void offer_actions();
    // The score view marks the start measure and the loop that the fields hold.
    void show_practice_range();
    void build_widgets(WindowSeams seams);
    QWidget* build_list_frame();
    QWidget* build_settings_frame();
    QWidget* build_play_frame();
    void connect_actions();
    void relabel();
    std::optional<session::RunRequest> prepare_run();
    void show_state(session::PlayState state, std::uint64_t ended_run);
    void change_speed(double factor);
    QString qt(std::string_view key) const;

    session::PlaybackSession& session_;
    workbooks::LoadedFiles& files_;
    WindowTexts texts_;
    widgets::FileDialogs* dialogs_;
    files::FilesInUse files_in_use_;
    // The run this window started last; 0 for none. A window shows only its own runs'
    // final resets: a run begun in a window since closed leaves this one as its presses
    // left it.
    std::uint64_t started_run_ = 0;
    std::size_t registry_listener_ = 0;
};

// The selected item's text of a single-selection list, or nothing.
std::optional<std::string> selected_name(const QListWidget* list);

}  // namespace sorvane::playback
