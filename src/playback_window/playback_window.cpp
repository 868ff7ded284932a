/*
 * Builds the playback window and keeps it in step with the session and the loaded files. The
 * selections and setting fields are what a run is made from: Play and the exports both call
 * prepare_run, which checks them and logs a refusal. Changes come back as signals, the session's
 * state through show_state and its language through update_selection_window_text, while
 * follow_registry answers changes of the loaded files. offer_actions works out from the selection
 * and the state which buttons can be pressed, so the paths that change either one end in it.
 */
#include "playback_window/playback_window.h"
#include "diagnostics/outcome_lines.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "midi/instruments.h"
#include "playback_window/check_dialog.h"
#include "playback_window/list_click_guard.h"
#include "playback_window/mute_panel.h"
#include "playback_window/panic_button.h"
#include "playback_window/piece_choice.h"
#include "playback_window/play_button_look.h"
#include "playback_window/playback_shortcuts.h"
#include "playback_window/position_panel.h"
#include "playback_window/practice_panel.h"
#include "playback_window/run_settings_reader.h"
#include "playback_window/score_view.h"
#include "playback_window/score_window.h"
#include "playback_window/setting_spin_box.h"
#include "playback_window/window_placement.h"
#include "widgets/line_sized.h"
#include "widgets/screen_fit.h"
#include "widgets/widget_look.h"
#include "workbooks/loaded_files.h"
#include "workbooks/playable_sheets.h"

namespace sorvane::playback {

namespace {

// The least size the window opens with; the constructor enlarges it wherever the layout asks for
// more.
constexpr QSize WINDOW_SIZE{540, 550};
constexpr int SIDE_BY_SIDE_GAP = 12;

QString to_qt(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList to_qt(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << to_qt(text);
    }
    return list;
}

// A list of `lines` lines at the window's size, of two at the least.
QListWidget* list_box(QWidget* parent, int lines) {
    auto* list = new widgets::LineSized<QListWidget>(parent, {0, lines}, {0, 2});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    keep_selection_on_empty_clicks(list);
    return list;
}

QPushButton* sized_button(QWidget* parent, int chars) {
    auto* button = new QPushButton(parent);
    widgets::set_width_in_chars(button, chars);
    return button;
}

// The practice tools stand beside the settings and the buttons, so the window keeps its size.
QWidget* side_by_side(QWidget* parent, std::initializer_list<QWidget*> parts) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SIDE_BY_SIDE_GAP);
    for (QWidget* part : parts) {
        layout->addWidget(part, 0, Qt::AlignVCenter);
    }
    return row;
}

}  // namespace

namespace {

// Gives the shown texts in row order, so that follow_registry can compare them with the wanted
// names and rebuild a list only when they differ.
QStringList items_of(const QListWidget* list) {
    QStringList texts;
    for (int at = 0; at < list->count(); ++at) {
        texts << list->item(at)->text();
    }
    return texts;
}

// Selects the item `text`, when the list has it, and brings it into view.
void select_item(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    // An empty or unknown name leaves the list and its present selection untouched.
    if (text.isEmpty() || found.isEmpty()) {
        return;
    }
    list->clearSelection();
    found.front()->setSelected(true);
    // Made current as well as selected, so that the arrow keys go on from this item.
    list->setCurrentItem(found.front());
    list->scrollToItem(found.front());
}

}  // namespace

// The window's lists allow a single selection, so the first selected item is the only one. No
// selection gives nullopt, which callers can tell apart from a name.
std::optional<std::string> selected_name(const QListWidget* list) {
    const auto items = list->selectedItems();
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return items.front()->text().toStdString();
}

// The order of the steps counts. build_widgets creates what the later steps connect to and read,
// connect_actions comes before the lists are first filled, and the registry listener is added
// last, so that follow_registry meets a finished window.
PlaybackWindow::PlaybackWindow(session::PlaybackSession& session, workbooks::LoadedFiles& files,
                               WindowTexts texts, QWidget* main_window, WindowSeams seams)
    : QWidget(main_window, Qt::Window),
      session_(session),
      files_(files),
      texts_(std::move(texts)),
      dialogs_(seams.dialogs),
      files_in_use_(seams.files_in_use) {
    // Close destroys the window; a run under way goes on without it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qt("play_title"));
    // The seams are moved on to the export buttons; the two the check dialog needs were copied
    // into members beforehand.
    build_widgets(std::move(seams));
    // As large as the layout wants, which is more than the window's classic size: nothing
    // may overlap. The layout keeps the window from shrinking below what it needs.
    const QSize size = WINDOW_SIZE.expandedTo(sizeHint());
    resize(size);
    move(playback_window_position(QRect(main_window->pos(), main_window->size()), size,
                                  widgets::available_area(main_window)));
    connect_actions();
    // This window is its parent and deletes it. It reaches for the setting fields and the practice
    // panel, so the widgets have to exist by now.
    new PlaybackShortcuts(this, session_, texts_);
    refresh_lists();
    follow_piece_choice(*this, session_, files_);
    // The listener holds this window's address, so its id is kept for the destructor to take it
    // back.
    registry_listener_ = files_.on_change([this] { follow_registry(); });
}

PlaybackWindow::~PlaybackWindow() {
    // The files are held by reference and can outlive the window; without this a later change
    // would call into a destroyed object.
    files_.stop_telling(registry_listener_);
}

QString PlaybackWindow::qt(std::string_view key) const {
    return to_qt(texts_.t(key));
}

// Adds the rows from top to bottom. relabel comes at the end because it writes to widgets from
// every part of the window, the export buttons and both panels included, and would meet null
// pointers earlier.
void PlaybackWindow::build_widgets(WindowSeams seams) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    sw_title_label = new QLabel(this);
    sw_title_label->setFont(widgets::gothic_font(14, true));
    widgets::add_row(column, sw_title_label, Qt::AlignHCenter, {0, 15, 0, 0});

    // The lists take what the window grows.
    widgets::add_row(column, build_list_frame(), {}, {0, 30, 0, 0}, 1);
    mute_panel = new MutePanel(texts_, this);
    // The mutes belong to the session, so a window opened later shows those already in force.
    // show_muted emits nothing, so they are not sent back.
    mute_panel->show_muted(session_.muted_voices());
    widgets::add_row(column, side_by_side(this, {build_play_frame(), mute_panel}), Qt::AlignHCenter,
                     {0, 5, 0, 5});
    notice_label = new QLabel(this);
    notice_label->setWordWrap(true);
    notice_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_label->setStyleSheet(QStringLiteral("color: #b00020;"));
    // A line kept for it, so that a refusal does not move the widgets below.
    notice_label->setMinimumHeight(notice_label->fontMetrics().lineSpacing());
    widgets::add_row(column, notice_label, {}, {20, 0, 20, 0});
    position_panel = new PositionPanel(session_, texts_, this);
    widgets::add_row(column, position_panel, {}, {20, 5, 20, 0});
    // Exports get their run from prepare_run just as Play does, so the same checks and the same
    // logged refusals hold for both.
    export_actions = new ExportActions(
        session_, std::move(seams), texts_, [this] { return prepare_run(); }, this);
    widgets::add_row(column, export_actions, Qt::AlignHCenter, {0, 5, 0, 5});

    sw_btn_close = sized_button(this, 14);
    widgets::add_row(column, sw_btn_close, Qt::AlignHCenter, {0, 25, 0, 10});
    relabel();
}

QWidget* PlaybackWindow::build_list_frame() {
    auto* ctrl_container = new QWidget(this);
    auto* column = new QVBoxLayout(ctrl_container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // grid_frame sets this pointer to the frame it makes, which the buttons below need as their
    // parent.
    QWidget* top_btn_f = nullptr;
    QGridLayout* buttons = widgets::grid_frame(ctrl_container, top_btn_f);
    sw_btn_refresh = sized_button(top_btn_f, 10);
    sw_btn_reload = sized_button(top_btn_f, 20);
    sw_btn_remove = sized_button(top_btn_f, 28);
    int grid_column = 0;
    for (QPushButton* button : {sw_btn_refresh, sw_btn_reload, sw_btn_remove}) {
        widgets::add_grid_cell(buttons, button, 0, grid_column++, {2, 0, 2, 0});
    }
    widgets::add_row(column, top_btn_f, Qt::AlignHCenter, {0, 0, 0, 5});

    // The sheet list, the longer one, takes more of what the window grows.
    file_list = list_box(ctrl_container, 4);
    widgets::add_row(column, file_list, {}, {20, 0, 20, 0}, 2);
    sheet_list = list_box(ctrl_container, 6);
    // The last arguments, 2 for the files and 3 for the sheets, are the shares in which the two
    // lists divide the added height.
    widgets::add_row(column, sheet_list, {}, {20, 5, 20, 5}, 3);
    sw_btn_check = sized_button(ctrl_container, 20);
    sw_btn_score = sized_button(ctrl_container, 20);
    widgets::add_row(column, side_by_side(ctrl_container, {sw_btn_check, sw_btn_score}),
                     Qt::AlignHCenter, {0, 0, 0, 5});

    // Has to come before the practice panel, which is handed speed_v, a field created in this
    // call.
    QWidget* settings = build_settings_frame();
    practice_panel = new PracticePanel(texts_, speed_v, ctrl_container);
    widgets::add_row(column, side_by_side(ctrl_container, {settings, practice_panel}),
                     Qt::AlignHCenter, {0, 5, 0, 5});
    return ctrl_container;
}

// The starting values are a complete set: speed 1.0, measure 1, no transposition and volume 80 out
// of 127. A new window can therefore play as soon as a sheet is chosen, with nothing typed.
QWidget* PlaybackWindow::build_settings_frame() {
    QWidget* conf_f = nullptr;
    QGridLayout* grid = widgets::grid_frame(this, conf_f);

    sw_lbl_speed = new QLabel(conf_f);
    speed_v = new QLineEdit(QStringLiteral("1.0"), conf_f);
    widgets::set_width_in_chars(speed_v, 8);
    sw_lbl_msr = new QLabel(conf_f);
    start_msr_v = new QLineEdit(QStringLiteral("1"), conf_f);
    widgets::set_width_in_chars(start_msr_v, 8);
    sw_lbl_trans = new QLabel(conf_f);
    transpose_v = new SettingSpinBox(TRANSPOSE_LEAST, TRANSPOSE_MOST, 0, conf_f);
    widgets::set_width_in_chars(transpose_v, 7);
    sw_lbl_vol = new QLabel(conf_f);
    volume_v = new SettingSpinBox(0, 127, 80, conf_f);
    widgets::set_width_in_chars(volume_v, 7);
    sw_lbl_inst = new QLabel(conf_f);
    sw_inst_c = new QComboBox(conf_f);  // not editable: only the listed names
    // Filled in the language of the moment. setting_texts hands on the shown name and not its
    // index, so the list has to be filled again when the language changes.
    sw_inst_c->addItems(to_qt(midi::inst_data(texts_.lang())));
    widgets::set_width_in_chars(sw_inst_c, 12);

    const std::pair<QLabel*, QWidget*> rows[] = {{sw_lbl_speed, speed_v},
                                                 {sw_lbl_msr, start_msr_v},
                                                 {sw_lbl_trans, transpose_v},
                                                 {sw_lbl_vol, volume_v},
                                                 {sw_lbl_inst, sw_inst_c}};
    int row = 0;
    for (auto [label, field] : rows) {
        grid->addWidget(label, row, 0, Qt::AlignCenter);
        grid->addWidget(field, row, 1, Qt::AlignCenter);
        ++row;
    }
    return conf_f;
}

QWidget* PlaybackWindow::build_play_frame() {
    QWidget* btn_f = nullptr;
    QGridLayout* grid = widgets::grid_frame(this, btn_f);
    sw_btn_play = sized_button(btn_f, 10);
    sw_btn_stop = sized_button(btn_f, 10);
    for (QPushButton* button : {sw_btn_play, sw_btn_stop}) {
        widgets::set_height_in_lines(button, 2);
    }
    // A new window starts idle whatever the flags say; its first press acts by the flags.
    show_play_state(sw_btn_play, PlayState::idle, texts_);
    widgets::set_background(sw_btn_stop, QColor("pink"));
    widgets::add_grid_cell(grid, sw_btn_play, 0, 0, {5, 0, 5, 0});
    widgets::add_grid_cell(grid, sw_btn_stop, 0, 1, {5, 0, 5, 0});
    // Under Pause and Stop, so that the row leaves room for the mute panel beside it.
    sw_btn_panic = new PanicButton(session_, texts_, btn_f);
    grid->addWidget(sw_btn_panic, 1, 0, 1, 2, Qt::AlignHCenter);
    return btn_f;
}

// Presses and selections go to the window's own methods, while mute changes go straight to the
// session. It runs once, from the constructor; a second call would make each press act twice.
void PlaybackWindow::connect_actions() {
    connect(sw_btn_refresh, &QPushButton::clicked, this, &PlaybackWindow::refresh_lists);
    connect(sw_btn_reload, &QPushButton::clicked, this, &PlaybackWindow::reload_selected_file);
    connect(sw_btn_remove, &QPushButton::clicked, this, &PlaybackWindow::remove_selected_file);
    connect(file_list, &QListWidget::itemSelectionChanged, this, &PlaybackWindow::on_file_select);
    connect(sheet_list, &QListWidget::itemSelectionChanged, this, &PlaybackWindow::offer_actions);
    connect(sw_btn_play, &QPushButton::clicked, this, &PlaybackWindow::toggle_play);
    connect(sw_btn_stop, &QPushButton::clicked, this, &PlaybackWindow::stop_playback);
    connect(sw_btn_close, &QPushButton::clicked, this, &QWidget::close);
    connect(sw_btn_check, &QPushButton::clicked, this, &PlaybackWindow::check_selected_sheet);
    connect(sw_btn_score, &QPushButton::clicked, this, &PlaybackWindow::show_score_view);
    connect(&session_, &session::PlaybackSession::state_changed, this, &PlaybackWindow::show_state);
    connect(&session_, &session::PlaybackSession::language_changed, this,
            &PlaybackWindow::update_selection_window_text);
    connect(mute_panel, &MutePanel::mutes_changed, &session_,
            &session::PlaybackSession::set_muted_voices);
    connect(practice_panel, &PracticePanel::speed_changed, this, &PlaybackWindow::change_speed);
    // A new error replaces the one shown. The text stays until toggle_play starts a run and clears
    // it.
    connect(&session_, &session::PlaybackSession::error_logged, notice_label, &QLabel::setText);
}

// Leaves out the Play button's text, which depends on the state, and the instrument names, whose
// selection has to be carried over; update_selection_window_text sees to both.
void PlaybackWindow::relabel() {
    setWindowTitle(qt("play_title"));
    sw_title_label->setText(qt("play_title"));
    sw_btn_refresh->setText(qt("play_refresh"));
    sw_btn_reload->setText(qt("play_reload"));
    sw_btn_remove->setText(qt("play_remove"));
    sw_lbl_speed->setText(qt("play_speed"));
    sw_lbl_msr->setText(qt("play_msr"));
    sw_lbl_trans->setText(qt("play_trans"));
    sw_lbl_vol->setText(qt("play_vol"));
    sw_lbl_inst->setText(qt("play_inst"));
    sw_btn_close->setText(qt("btn_close"));
    sw_btn_stop->setText(qt("play_btn_stop"));
    sw_btn_check->setText(qt("btn_check"));
    sw_btn_score->setText(qt("play_score_view"));
    // There is no score window until show_score_view has made one.
    if (score_window != nullptr) {
        score_window->relabel();
    }
    export_actions->relabel();
    sw_btn_panic->relabel();
    practice_panel->relabel();
    mute_panel->relabel();
    widgets::fit_button_labels(this);
}

// Hands the start measure and the loop's end to the score view as they are typed. Each field is
// read on its own: 5 and an empty Loop to give the view 5 and nothing, and a text such as 5x
// counts as nothing too. Spaces around a number do not matter.
void PlaybackWindow::show_practice_range() {
    if (score_window == nullptr) {
        return;
    }
    const auto number = [](const QString& text) -> std::optional<std::int64_t> {
        bool ok = false;
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<std::int64_t>(value) : std::nullopt;
    };
    score_window->view->set_practice_range(number(start_msr_v->text()),
                                           number(practice_panel->loop_to_v->text()));
}

// Makes the score window when there is none, together with its connections, so that opening it
// again does not connect a second time. The rest runs on each call and brings the window to the
// front.
void PlaybackWindow::show_score_view() {
    if (score_window == nullptr) {
        score_window = new ScoreWindow(session_, texts_, this);
        connect(start_msr_v, &QLineEdit::textChanged, this, &PlaybackWindow::show_practice_range);
        connect(practice_panel->loop_to_v, &QLineEdit::textChanged, this,
                &PlaybackWindow::show_practice_range);
        // Space and Esc play and stop from the score window too, where the eyes are.
        for (const auto& [key, action] :
             {std::pair{Qt::Key_Space, &PlaybackWindow::toggle_play},
              std::pair{Qt::Key_Escape, &PlaybackWindow::stop_playback}}) {
            auto* shortcut = new QShortcut(QKeySequence(key), score_window);
            connect(shortcut, &QShortcut::activated, this, action);
        }
        // Muted voices are drawn faint from the moment they are muted.
        connect(mute_panel, &MutePanel::mutes_changed, score_window->view->viewport(),
                qOverload<>(&QWidget::update));
        // A click makes the measure the start and ends a loop; a drag makes its measures
        // the loop.
        connect(score_window->view, &ScoreView::start_chosen, this, [this](std::int64_t measure) {
            // Setting a field's text emits textChanged, which runs show_practice_range and the
            // closure of follow_piece_choice, so the view and the session follow without a further
            // call.
            start_msr_v->setText(QString::number(measure));
            practice_panel->loop_to_v->clear();
        });
        connect(score_window->view, &ScoreView::loop_chosen, this,
                [this](std::int64_t start, std::int64_t end) {
                    // A drag over measures 5 to 8 puts 5 into the start field and 8 into Loop to,
                    // just as if they had been typed.
                    start_msr_v->setText(QString::number(start));
                    practice_panel->loop_to_v->setText(QString::number(end));
                });
    }
    score_window->show();
    // The connections tell of later edits alone, so the view gets the fields' present values here.
    show_practice_range();
    score_window->raise();
    score_window->activateWindow();
}

// Starts afresh from the registry's names and drops both selections, unlike follow_registry, which
// tries to keep them.
void PlaybackWindow::refresh_lists() {
    file_list->clear();
    sheet_list->clear();
    file_list->addItems(to_qt(files_.names()));
    offer_actions();
}

// Brings both lists up to date when the loaded files have changed. The selected names are read
// first, because clearing a list loses its selection; they are selected again where they still
// exist. A list whose names are unchanged is not rebuilt, so its selection and scroll position
// stay.
void PlaybackWindow::follow_registry() {
    const auto file = selected_name(file_list);
    const auto sheet = selected_name(sheet_list);
    const QStringList names = to_qt(files_.names());
    if (names != items_of(file_list)) {
        const QSignalBlocker quiet(file_list);  // the sheets are listed below, once
        file_list->clear();
        file_list->addItems(names);
        select_item(file_list, file ? to_qt(*file) : QString());
    }
    // With one file loaded there is nothing to choose, so it is selected for the user. The blocker
    // above is out of scope by now, so this runs on_file_select, which fills the sheet list; the
    // comparison below then finds it up to date.
    if (!selected_name(file_list) && names.size() == 1) {
        select_item(file_list, names.front());
    }
    // Looked up after the file list is settled, so the sheets belong to the file selected now.
    // With no file selected, or one the registry does not have, the sheet list ends up empty.
    const workbooks::LoadedFile* entry =
        selected_name(file_list) ? files_.find(*selected_name(file_list)) : nullptr;
    const QStringList sheets =
        entry ? to_qt(workbooks::playable_sheets(*entry->wb)) : QStringList();
    if (sheets != items_of(sheet_list)) {
        sheet_list->clear();
        sheet_list->addItems(sheets);
        // Kept by name: if the new list has no sheet of that name, nothing is selected.
        select_item(sheet_list, sheet ? to_qt(*sheet) : QString());
    }
    // The only sheet of the only file is selected too. With two files loaded, a file with a single
    // sheet still waits for the user's choice.
    if (!selected_name(sheet_list) && sheets.size() == 1 && names.size() == 1) {
        select_item(sheet_list, sheets.front());
    }
    // The blocked signals may have left the buttons as they were, so they are set here whichever
    // branches ran.
    offer_actions();
}

// During a run Play stays enabled even with nothing selected, because it then pauses or resumes.
// Check and the exports work on the selection and need both names.
void PlaybackWindow::offer_actions() {
    const bool chosen = selected_name(file_list) && selected_name(sheet_list);
    sw_btn_play->setEnabled(chosen || session_.state() != session::PlayState::idle);
    sw_btn_check->setEnabled(chosen);
    export_actions->offer(chosen);
}

// The list is emptied before the lookup, so no sheet of the former file remains when there is no
// entry. The new sheets come in unselected, so Check and the exports go off until one is chosen,
// and so does Play when idle.
void PlaybackWindow::on_file_select() {
    sheet_list->clear();
    const auto file = selected_name(file_list);
    const workbooks::LoadedFile* entry = file ? files_.find(*file) : nullptr;
    if (entry != nullptr) {
        sheet_list->addItems(to_qt(workbooks::playable_sheets(*entry->wb)));
    }
    offer_actions();
}

// The session is told only after a reload that succeeded, and after the sheet list has been filled
// from the workbook as it is now.
void PlaybackWindow::reload_selected_file() {
    const auto file = selected_name(file_list);
    if (file && files_.reload_file(*file)) {
        show_file_reloaded(*file);
        session_.workbook_reread();
    }
}

void PlaybackWindow::show_file_reloaded(const std::string& name) {
    // With no selection the empty optional differs from the name, so that case ends here too.
    if (selected_name(file_list) != name) {
        return;
    }
    // Read before on_file_select empties the list; the sheet is selected again below if the
    // workbook still has one of that name.
    const auto sheet = selected_name(sheet_list);
    on_file_select();
    if (!sheet) {
        return;
    }
    select_item(sheet_list, to_qt(*sheet));
}

// The lists are filled afresh only if the registry did remove the file; the selection, which named
// that file, goes with them.
void PlaybackWindow::remove_selected_file() {
    const auto file = selected_name(file_list);
    if (file && files_.remove_file(*file)) {
        refresh_lists();
    }
}

// The session decides what a press means and gets its run through the callback. A result other
// than zero is the number of a run that has just begun; zero leaves started_run_ and the notice as
// they were.
void PlaybackWindow::toggle_play() {
    if (const std::uint64_t run = session_.toggle_play([this] { return prepare_run(); })) {
        started_run_ = run;
        notice_label->clear();  // a new run: what was refused before is over
    }
}

// Does nothing when a name is missing, the registry has no such file or the workbook has no such
// sheet, so the dialog always gets a sheet.
void PlaybackWindow::check_selected_sheet() {
    const auto file = selected_name(file_list);
    const auto sheet_name = selected_name(sheet_list);
    const workbooks::LoadedFile* entry = file ? files_.find(*file) : nullptr;
    const auto ws = entry != nullptr && sheet_name ? entry->wb->sheet(*sheet_name) : nullptr;
    if (!ws) {
        return;
    }
    auto* dialog = new CheckDialog(ws, session_.row_map(), QString::fromStdString(*sheet_name),
                                   texts_, dialogs_, files_in_use_, this);
    // show returns at once and the dialog lives on by itself, so it has to delete itself on
    // closing. Each press opens one of its own.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Makes the request for Play and for the exports. A missing selection ends it without a word,
// whereas a sheet the workbook does not have and a refused setting are logged with their reason.
// All three give nullopt, on which the callers start nothing.
std::optional<session::RunRequest> PlaybackWindow::prepare_run() {
    const auto file = selected_name(file_list);
    const auto sheet_name = selected_name(sheet_list);
    if (!file || !sheet_name) {
        return std::nullopt;
    }
    // Everything is checked before the Play line, so a refusal leaves the state idle.
    const workbooks::LoadedFile* entry = files_.find(*file);
    auto ws = entry != nullptr ? entry->wb->sheet(*sheet_name) : nullptr;
    if (!ws) {
        // The same name was loaded again, with other sheets, after the list was filled.
        // Standard error alone would leave the user without a word: the log says it too.
        const std::string reason = diagnostics::no_sheet_reason(*file, *sheet_name);
        std::cerr << reason << '\n';
        session_.log("Error: " + reason);
        return std::nullopt;
    }
    try {
        // Passes the fields' names in the window's language, which chosen_piece leaves out: there
        // a refusal is dropped, here its text is logged for the user.
        auto settings = read_run_settings(setting_texts(), setting_names(texts_.t));
        // The two boxes are not among the setting texts, so they are added once the texts have
        // been read.
        settings.practice.count_in = practice_panel->count_in_v->isChecked();
        settings.practice.metronome = practice_panel->metronome_v->isChecked();
        return session::RunRequest{std::move(ws), *sheet_name, std::move(settings)};
    } catch (const std::invalid_argument& refusal) {
        session_.log(std::string("Error: ") + refusal.what());
        return std::nullopt;
    }
}

// The values are matched by position, so their order has to be that of the members of
// SettingTexts: speed, start measure, transposition, volume, instrument and the loop's end. Two of
// them swapped would still compile, since each is a text.
SettingTexts PlaybackWindow::setting_texts() const {
    return {speed_v->text(),  start_msr_v->text(),      transpose_v->text(),
            volume_v->text(), sw_inst_c->currentText(), practice_panel->loop_to_v->text()};
}

void PlaybackWindow::stop_playback() {
    session_.stop();
}

void PlaybackWindow::show_state(session::PlayState state, std::uint64_t ended_run) {
    // Zero stands for a change that ends no run and passes. The end of a run other than the one
    // this window started last is ignored: once run 5 has begun here, a late report that run 4
    // ended does not turn the button back to idle.
    if (ended_run != 0 && ended_run != started_run_) {
        return;
    }
    show_play_state(sw_btn_play, state, texts_);
    practice_panel->show_speed_in_force(session_.speed_in_force());
    offer_actions();
}

// The panel is given the session's own value afterwards, so it shows the speed in force even where
// that differs from the one asked for.
void PlaybackWindow::change_speed(double factor) {
    session_.change_speed(factor);
    practice_panel->show_speed_in_force(session_.speed_in_force());
}

// Runs when the language has already changed, so texts_ gives the new one and the names still in
// the box are those of the other. The choice is carried over by position: the third name in the
// old list becomes the third in the new.
void PlaybackWindow::update_selection_window_text() {
    // The names of both languages stand in the same order, so a choice keeps its position.
    const std::string_view before = texts_.lang() == "en" ? "jp" : "en";
    const auto previous = midi::inst_data(before);
    const std::string shown = sw_inst_c->currentText().toStdString();
    const auto found = std::find(previous.begin(), previous.end(), shown);
    // Read before clear, which would lose both the name and the index. The index serves when the
    // shown name is not in the old list, and max turns the -1 of a box without a choice into 0.
    const int index = sw_inst_c->currentIndex();
    sw_inst_c->clear();
    sw_inst_c->addItems(to_qt(midi::inst_data(texts_.lang())));
    sw_inst_c->setCurrentIndex(found != previous.end() ? static_cast<int>(found - previous.begin())
                                                       : std::max(index, 0));
    // The Play button keeps its background: only its text follows the language.
    sw_btn_play->setText(qt(play_button_key(session_.state())));
    relabel();  // last, so that the buttons are fitted to every new label
}

}  // namespace sorvane::playback
