/*
 * Runs the playback window inside the whole program and checks its lists, fields, buttons and
 * position panel against the session, the log and the recorded MIDI messages. Most tests start the
 * fixture, load a workbook, open the window, choose a sheet and click as a person would. Started
 * with true, the fixture records the MIDI output and a run takes its time; started with false,
 * there is no output and a run ends at once. Results that come through the event loop are waited
 * for, while those due within the click are checked directly. A test that starts a run waits for
 * its end before it finishes.
 */
#include "playback_window/playback_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QtTest>

#include "midi/instruments.h"
#include "performance/performance_length.h"
#include "playback_window/mute_panel.h"
#include "playback_window/position_panel.h"
#include "playback_window/practice_panel.h"
#include "playback_window/setting_spin_box.h"
#include "playback_window/window_placement.h"
#include "program_fixture.h"
#include "test_workbook_writer.h"
#include "texts/interface_texts.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

using test::ProgramFixture;
using test::SAMPLE_SCORE;

namespace {

// The colours follow the state: light blue for idle, orange for playing, yellow for paused. Pink
// belongs to Stop in every state.
const QColor LIGHTBLUE("lightblue");
const QColor ORANGE("orange");
const QColor YELLOW("yellow");
const QColor PINK("pink");

// Keeps the order of the instrument data, so a position in this list is also the index in the
// window's instrument box.
QStringList names_of(std::string_view lang) {
    QStringList names;
    for (const std::string& name : midi::inst_data(lang)) {
        names << QString::fromStdString(name);
    }
    return names;
}

// The note-on messages of a recording.
std::vector<test::SentMessage> note_ons(const test::Recording& recording) {
    std::vector<test::SentMessage> found;
    for (const auto& message : recording.messages()) {
        // The upper four bits hold the kind of message and the lower four the channel, so 0x93 &
        // 0xF0 gives 0x90 and a note-on counts on any channel.
        if ((message.status & 0xF0) == 0x90) {
            found.push_back(message);
        }
    }
    return found;
}

}  // namespace

// The helpers that use Qt's check macros return void, because a failed check leaves the function
// with a plain return. For the same reason play_to_first_note and pause_in_the_sample hand their
// results back through a reference. A failed check in a helper leaves that helper, not the test
// that called it.
class PlaybackWindowTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // Creates the folder first, so that a workbook can be written there. Separate folders let two
    // workbooks have the same file name.
    QString folder_path(const QString& folder, const QString& name) {
        QDir(program_.dir->path()).mkpath(folder);
        return program_.dir->filePath(folder + "/" + name);
    }

    static void expect_look(const QPushButton* button, const QString& text, const QColor& colour) {
        QCOMPARE(button->text(), text);
        QCOMPARE(widgets::background(button), colour);
    }

    // Compares the program's flags and the Play button together. The text is looked up by key in
    // the current language, so the same call works before and after a language switch.
    void expect_state(const PlaybackWindow* window, bool playing, bool paused, const char* key,
                      const QColor& colour) {
        QCOMPARE(program_.app->is_playing(), playing);
        QCOMPARE(program_.app->is_paused(), paused);
        expect_look(window->sw_btn_play, program_.text(key), colour);
    }

    // Plays the sample with these settings against a recording output, stops the run at
    // its first note and gives the note-ons it sent.
    void play_to_first_note(const QString& start_msr, const QString& transpose,
                            const QString& volume, std::vector<test::SentMessage>& notes) {
        // One test calls this twice without a cleanup between, so start has to begin again with a
        // fresh program and an empty recording each time.
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->start_msr_v->setText(start_msr);
        window->transpose_v->set_text(transpose);
        window->volume_v->set_text(volume);
        window->sw_btn_play->click();
        // Stopping earlier could end the run before a note was sent, and the callers look at the
        // first note.
        QTRY_VERIFY(!note_ons(*program_.recording).empty());
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
        // Read after the run has ended, when the recording no longer grows.
        notes = note_ons(*program_.recording);
    }

    // Closes the window as its title bar's close button does, and waits until it is gone.
    void close_window(PlaybackWindow* window) {
        window->close();
        // The window is deleted in the event loop, after close has returned. The program's pointer
        // becomes null at that moment, and until then open_window could not give a new window.
        QTRY_VERIFY(program_.app->selection_window.isNull());
    }

    // A step line begins with '[' and the measure, such as "[2:" for measure 2. Gives an empty
    // string when no step has been logged.
    QString first_step_line() const {
        for (const QString& line : program_.log_lines()) {
            if (line.startsWith('[')) {
                return line;
            }
        }
        return {};
    }

    // What the panel says of the session's last position: the measure and step, and the
    // play time against the piece's total.
    void expect_panel_at(const PlaybackWindow* window) {
        // The session and the panel are read one after the other, so the run has to be paused and
        // its last position shown; in a moving run the two could differ.
        const auto& where = program_.app->session().last_position();
        QVERIFY(where.has_value());
        const PositionPanel* panel = window->position_panel;
        // The time through is named only from the second on: measure 3, step 1 reads "小節 3  ステップ
        // 1" the first time and "2回目、小節 3  ステップ 1" the second.
        const QString measure = where->time_through > 1
                                    ? QStringLiteral("%1回目、小節").arg(where->time_through)
                                    : QStringLiteral("小節");
        QCOMPARE(
            panel->place_label->text(),
            QStringLiteral("%1 %2  ステップ %3").arg(measure).arg(where->measure).arg(where->step));
        const auto& length = program_.app->session().piece().length;
        // The total is used as a divisor and as text below, so the length must be there and known
        // before it is read.
        QVERIFY(length && length->known());
        QCOMPARE(panel->time_label->text(),
                 QString::fromStdString(performance::play_time_text(where->elapsed) + " / " +
                                        performance::play_time_text(length->total)));
        QVERIFY(panel->progress_bar->isVisibleTo(window));
        // The bar counts in thousandths, and the cast drops the fraction: 15 s of a piece of 60 s
        // gives 250.
        QCOMPARE(panel->progress_bar->value(),
                 static_cast<int>(double(where->elapsed.count()) / double(length->total.count()) *
                                  1000));
    }

    // Pauses a run of the sample once its panel shows a position and the piece's length.
    void pause_in_the_sample(PlaybackWindow*& window) {
        program_.start(true);
        window = program_.choose_sample();
        window->sw_btn_play->click();
        // The position comes from the run and the length is measured apart from it, so either may
        // arrive first. expect_panel_at needs both.
        QTRY_VERIFY_WITH_TIMEOUT(!window->position_panel->place_label->text().isEmpty() &&
                                     program_.app->session().piece().length.has_value(),
                                 20000);
        window->sw_btn_play->click();  // paused
    }

  private slots:
    void cleanup() { program_.finish(); }

    void panelShowsTheChosenSheetAndItsTotalWhileIdle() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        const PositionPanel* panel = window->position_panel;
        QCOMPARE(panel->sheet_label->text(), QStringLiteral("曲: Ode to Joy"));
        // The length is measured after the sheet is chosen and arrives later, so the total is not
        // there at once.
        QTRY_VERIFY_WITH_TIMEOUT(program_.app->session().piece().length.has_value(), 20000);
        const auto total = program_.app->session().piece().length->total;
        QCOMPARE(panel->time_label->text(),
                 "全体: " + QString::fromStdString(performance::play_time_text(total)));
        QVERIFY(panel->place_label->text().isEmpty());
        QVERIFY(!panel->progress_bar->isVisibleTo(window));

        // A faster speed is a shorter piece.
        window->speed_v->setText(QStringLiteral("2"));
        // The wait works because a changed speed empties the old length at once; with the old one
        // still in place, half would equal total and the check below would fail.
        QTRY_VERIFY_WITH_TIMEOUT(program_.app->session().piece().length.has_value(), 20000);
        const auto half = program_.app->session().piece().length->total;
        // Times are whole nanoseconds rounded step by step, so the half is compared within a
        // microsecond and not exactly.
        QVERIFY(std::chrono::abs(half - total / 2) < std::chrono::microseconds(1));
    }

    // With Loop to, the panel measures one pass of the loop, and it follows the loop
    // field, the start and the speed as they change; without a loop, the whole piece again.
    void panelTotalsFollowTheLoopTheStartAndTheSpeed() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        const PositionPanel* panel = window->position_panel;
        // Waits for the length that belongs to the present fields. It uses qWaitFor because the
        // QTRY macros cannot leave a lambda that returns a value; -1 ns stands for a wait that ran
        // out, a length no piece has.
        const auto shown_total = [this] {
            const auto& piece = program_.app->session().piece();
            return QTest::qWaitFor([&piece] { return piece.length.has_value(); }, 20000)
                       ? piece.length->total
                       : std::chrono::nanoseconds(-1);
        };
        const auto whole = shown_total();
        window->start_msr_v->setText("5");
        // Start 5 and Loop to 8 make a pass of four measures, 5, 6, 7 and 8, if no repeat lies
        // among them, which is shorter than the whole piece.
        window->practice_panel->loop_to_v->setText("8");
        const auto pass = shown_total();
        QVERIFY(pass < whole);
        QCOMPARE(panel->time_label->text(),
                 "ループ1回: " + QString::fromStdString(performance::play_time_text(pass)));
        window->speed_v->setText("2");
        // The speed alone changed, from 1 to 2, so the pass takes half as long.
        QVERIFY(std::chrono::abs(shown_total() - pass / 2) < std::chrono::microseconds(1));
        window->practice_panel->loop_to_v->clear();
        window->start_msr_v->setText("1");
        // The loop and the start are back as they were, but the speed is still 2, so the whole
        // piece is compared with half of its first length.
        QVERIFY(std::chrono::abs(shown_total() - whole / 2) < std::chrono::microseconds(1));
        QVERIFY(panel->time_label->text().startsWith("全体: "));
    }

    // A loop's run shows its pass and the time within it, which starts again at each pass.
    void aLoopingRunShowsItsPassAndTheTimeWithinIt() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        // Twenty times the speed and a loop of the first measure alone bring the second pass
        // quickly.
        window->speed_v->setText("20");
        window->practice_panel->loop_to_v->setText("1");
        // Taken before Play, since the time label is later compared with this length of one pass.
        QTRY_VERIFY_WITH_TIMEOUT(program_.app->session().piece().length.has_value(), 20000);
        const auto pass = program_.app->session().piece().length->total;
        window->sw_btn_play->click();
        const QString second = "ループ2回目";
        QTRY_VERIFY_WITH_TIMEOUT(window->position_panel->place_label->text().contains(second),
                                 20000);
        window->sw_btn_play->click();  // paused: the panel holds still
        const auto& where = program_.app->session().last_position();
        // At this speed a further pass may begin between the label's change and the pause, so the
        // pass is at least 2 and not exactly 2.
        QVERIFY(where && where->pass >= 2);
        // The time within a pass starts again at zero with each pass, so it stays below the length
        // of one pass even in the second.
        QVERIFY(where->pass_elapsed < pass);
        QCOMPARE(window->position_panel->time_label->text(),
                 QString::fromStdString(performance::play_time_text(where->pass_elapsed) + " / " +
                                        performance::play_time_text(pass)));
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
    }

    // The sample repeats its first eight measures: the second time through says so.
    void aSecondTimeThroughARepeatIsSaidInWords() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->speed_v->setText("20");
        window->sw_btn_play->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            window->position_panel->place_label->text().startsWith("2回目、小節 "), 20000);
        window->sw_btn_play->click();  // paused
        // Lets the last position sent before the pause reach the panel; expect_panel_at compares
        // the two.
        QTest::qWait(100);
        const auto& where = program_.app->session().last_position();
        QVERIFY(where && where->time_through == 2);
        expect_panel_at(window);
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
    }

    void panelShowsMeasureStepAndTimeDuringARun() {
        PlaybackWindow* window = nullptr;
        pause_in_the_sample(window);
        QTRY_VERIFY(program_.app->session().last_position().has_value());
        QTest::qWait(100);  // the last position before the pause reaches the panel
        expect_panel_at(window);
        QCOMPARE(window->position_panel->sheet_label->text(), QStringLiteral("曲: Ode to Joy"));
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
        // Stop empties the place at the end of the run, though the sheet is still chosen.
        QVERIFY(window->position_panel->place_label->text().isEmpty());
    }

    void aReopenedWindowShowsTheRunsPositionAtOnce() {
        PlaybackWindow* window = nullptr;
        pause_in_the_sample(window);
        QTest::qWait(100);
        // Closing the window does not end the paused run, so the session still holds the position
        // that the new window shows.
        close_window(window);
        window = program_.open_window();
        expect_panel_at(window);  // before any event: painted from the session
        QCOMPARE(window->position_panel->sheet_label->text(), QStringLiteral("曲: Ode to Joy"));
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
    }

    void aClickBelowTheItemsKeepsBothSelections() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        for (QListWidget* list : {window->sheet_list, window->file_list}) {
            // Three pixels above the lower edge of the visible area. The next check makes sure
            // that no item reaches down there.
            const QPoint below_items(5, list->viewport()->height() - 3);
            QVERIFY(!list->indexAt(below_items).isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below_items);
            // A double click on a sheet plays it, so this one also has to start nothing. The run
            // number below tells: the later click on Play starts run 1.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below_items);
        }
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), QStringList{"Ode to Joy"});
        window->sw_btn_play->click();
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{1});
        program_.wait_for_ends(1);
    }

    void aSavedWorkbookIsReloadedKeepingTheSelection() {
        program_.start(false);
        const QString copy = program_.dir->filePath("tune.xlsx");
        QVERIFY(QFile::copy(SAMPLE_SCORE, copy));
        program_.load(copy);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "tune.xlsx");
        ProgramFixture::click_item(window->sheet_list, QString::fromStdString(test::SAMPLE_SHEET));
        // The workbook as first read; after the reload the entry must hold a different one.
        const auto before = program_.app->loaded_files.find("tune.xlsx")->wb;

        // Saved as spreadsheet programs do: a new file renamed over the old one.
        const QString fresh = program_.dir->filePath("tune.tmp");
        // The new copy is complete before the old file goes. The old one is removed first because
        // QFile::rename does not write over an existing file.
        QVERIFY(QFile::copy(SAMPLE_SCORE, fresh));
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::rename(fresh, copy));
        // The program notices the change on disk by itself, with no click here, so the line is
        // given up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(
            program_.count_lines(QStringLiteral("保存されたファイルを再読込しました: tune.xlsx")),
            1, 10000);
        QVERIFY(program_.app->loaded_files.find("tune.xlsx")->wb != before);
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"tune.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list),
                 QStringList{QString::fromStdString(test::SAMPLE_SHEET)});
    }

    void windowIsBuiltAsTheTableSays() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        QVERIFY(window != nullptr);
        QCOMPARE(window->parentWidget(), program_.app->root());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("自動演奏設定"));
        // 540 by 550, or as much more as its widgets need, for none to overlap another.
        const QSize size = QSize(540, 550).expandedTo(window->sizeHint());
        QCOMPARE(window->size(), size);
        // A width above 540 is accepted only together with a height above 550.
        QVERIFY(size.width() == 540 || size.height() > 550);
        // Right of the main window, moved only as far as keeps it whole on the screen.
        const QWidget* root = program_.app->root();
        // The expected place comes from the placement function itself, given the main window's
        // rectangle, the window's size and the part of the screen that is free for windows.
        QCOMPARE(window->pos(), playback_window_position(QRect(root->pos(), root->size()), size,
                                                         root->screen()->availableGeometry()));
        QCOMPARE(window->sw_title_label->text(), QStringLiteral("自動演奏設定"));
        QVERIFY(window->sw_title_label->font().bold());
        QCOMPARE(window->sw_title_label->font().pointSize(), 14);
        QCOMPARE(window->sw_btn_refresh->text(), QStringLiteral("リスト更新"));
        QCOMPARE(window->sw_btn_reload->text(), QStringLiteral("選択ファイルを再読込"));
        QCOMPARE(window->sw_btn_remove->text(), QStringLiteral("選択ファイルをリストから削除"));
        QCOMPARE(window->sw_lbl_speed->text(), QStringLiteral("速度倍率:"));
        QCOMPARE(window->sw_lbl_msr->text(), QStringLiteral("開始小節:"));
        QCOMPARE(window->sw_lbl_trans->text(), QStringLiteral("移調:"));
        QCOMPARE(window->sw_lbl_vol->text(), QStringLiteral("音量 (0-127):"));
        QCOMPARE(window->sw_lbl_inst->text(), QStringLiteral("音色:"));
        QCOMPARE(window->speed_v->text(), QStringLiteral("1.0"));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("1"));
        QCOMPARE(window->transpose_v->text(), QStringLiteral("0"));
        QCOMPARE(window->volume_v->text(), QStringLiteral("80"));
        QCOMPARE(window->sw_inst_c->isEditable(), false);
        QCOMPARE(window->sw_inst_c->currentText(), names_of("jp").front());
        // Ten instruments are on offer, and the box takes no typed text, so the choice is one of
        // them.
        QCOMPARE(window->sw_inst_c->count(), 10);
        expect_look(window->sw_btn_play, QStringLiteral("再生"), LIGHTBLUE);
        expect_look(window->sw_btn_stop, QStringLiteral("停止"), PINK);
        QCOMPARE(window->sw_btn_close->text(), QStringLiteral("閉じる"));
        // Widths follow the characters of the table; the sheet list is the taller list.
        QVERIFY(window->sw_btn_refresh->width() < window->sw_btn_reload->width());
        QVERIFY(window->sw_btn_reload->width() < window->sw_btn_remove->width());
        QVERIFY(window->file_list->height() < window->sheet_list->height());
        // Play and Stop are equally high, and both are higher than Close.
        QCOMPARE(window->sw_btn_play->height(), window->sw_btn_stop->height());
        QVERIFY(window->sw_btn_play->height() > window->sw_btn_close->height());
        QVERIFY(window->file_list->width() > 400);  // it fills the width
    }

    // A second Auto Playback must not build another window, or the typed speed and the selection
    // would be lost. The same pointer, the kept values and the single child window show this from
    // three sides.
    void autoPlaybackTwiceRaisesTheSameWindow() {
        program_.start(false);
        program_.load(SAMPLE_SCORE);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        window->speed_v->setText("2.5");
        QCOMPARE(program_.open_window(), window);
        QCOMPARE(window->speed_v->text(), QStringLiteral("2.5"));
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QCOMPARE(program_.app->root()->findChildren<PlaybackWindow*>().size(), qsizetype{1});
    }

    void closingAndReopeningGivesAFreshWindow() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        // Each setting is moved away from its starting value, so that the checks on the new window
        // can tell a fresh one from one that kept them.
        window->speed_v->setText("3");
        window->start_msr_v->setText("5");
        window->transpose_v->set_text("4");
        window->volume_v->set_text("20");
        window->sw_inst_c->setCurrentIndex(3);
        window->sw_btn_close->click();
        QTRY_VERIFY(program_.app->selection_window.isNull());

        window = program_.open_window();
        QCOMPARE(window->speed_v->text(), QStringLiteral("1.0"));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("1"));
        QCOMPARE(window->transpose_v->text(), QStringLiteral("0"));
        QCOMPARE(window->volume_v->text(), QStringLiteral("80"));
        QCOMPARE(window->sw_inst_c->currentIndex(), 0);
        // The loaded workbooks belong to the program and outlive the window. The selections and
        // the settings belong to the window and go with it.
        QCOMPARE(ProgramFixture::texts_of(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QVERIFY(window->file_list->selectedItems().isEmpty());
        QCOMPARE(window->sheet_list->count(), 0);
    }

    void listsKeepTheirSelectionsApart() {
        program_.start(false);
        const QString other = folder_path("b", "other.xlsx");
        // The plain sheet between the two playable ones must not appear in the list, which shows
        // "First" and "Second" in the workbook's order.
        sorvane::test::write_workbook(
            other.toStdString(), {sorvane::test::playable("First"), sorvane::test::plain("Notes"),
                                  sorvane::test::playable("Second")});
        program_.load(SAMPLE_SCORE);
        program_.load(other);
        PlaybackWindow* window = program_.open_window();
        QCOMPARE(ProgramFixture::texts_of(window->file_list),
                 (QStringList{"ode_to_joy.xlsx", "other.xlsx"}));
        QCOMPARE(window->sheet_list->count(), 0);

        ProgramFixture::click_item(window->file_list, "other.xlsx");
        QCOMPARE(ProgramFixture::texts_of(window->sheet_list), (QStringList{"First", "Second"}));
        ProgramFixture::click_item(window->sheet_list, "Second");
        // Choosing a sheet must leave the file selected, since Play needs both.
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"other.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), QStringList{"Second"});

        // Selecting text in a field clears neither list.
        window->speed_v->setFocus();
        // A list may drop its selection when another widget takes the focus or selects text. Both
        // ways are tried, selectAll in one field and Ctrl+A in the other.
        window->speed_v->selectAll();
        QTest::keyClick(window->start_msr_v, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"other.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), QStringList{"Second"});

        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        QCOMPARE(ProgramFixture::texts_of(window->sheet_list), QStringList{"Ode to Joy"});
        // The sheet of the newly clicked file is not chosen by itself here, although it is the
        // only one: two workbooks are loaded.
        QVERIFY(window->sheet_list->selectedItems().isEmpty());
    }

    // A workbook loaded while the window is open shows at once; the only workbook and its
    // only sheet are chosen for the person, and Refresh List still starts from nothing.
    void aFileLoadedMeanwhileShowsAtOnce() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        // With no sheet chosen there is nothing to play, check or export, so the three buttons
        // begin disabled and are enabled together with the automatic choice below.
        QVERIFY(!window->sw_btn_play->isEnabled());
        QVERIFY(!window->sw_btn_check->isEnabled());
        QVERIFY(!window->export_actions->btn_export_midi->isEnabled());
        program_.load(SAMPLE_SCORE);
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list),
                 QStringList{QString::fromStdString(test::SAMPLE_SHEET)});
        QVERIFY(window->sw_btn_play->isEnabled());
        QVERIFY(window->sw_btn_check->isEnabled());
        QVERIFY(window->export_actions->btn_export_midi->isEnabled());
        // Refresh List fills the list anew without choosing, so the buttons go back to disabled
        // although the same single workbook is still loaded.
        window->sw_btn_refresh->click();
        QCOMPARE(ProgramFixture::texts_of(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QVERIFY(window->file_list->selectedItems().isEmpty());
        QVERIFY(!window->sw_btn_play->isEnabled());
    }

    // A second workbook joins the list without taking the selection away; one removed
    // leaves it, and the selection with it.
    void theListsFollowTheRegistryKeepingTheChoice() {
        program_.start(false);
        const QString second = folder_path("b", "other.xlsx");
        sorvane::test::write_workbook(second.toStdString(),
                                      {sorvane::test::playable("A"), sorvane::test::playable("B")});
        PlaybackWindow* window = program_.choose_sample();
        program_.load(second);
        QCOMPARE(ProgramFixture::texts_of(window->file_list),
                 (QStringList{"ode_to_joy.xlsx", "other.xlsx"}));
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"ode_to_joy.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list),
                 QStringList{QString::fromStdString(test::SAMPLE_SHEET)});
        // Removed from the program's own list and not through the window's button, so the window
        // has to hear of the change.
        QVERIFY(program_.app->loaded_files.remove_file("ode_to_joy.xlsx"));
        QCOMPARE(ProgramFixture::texts_of(window->file_list), QStringList{"other.xlsx"});
        // The remaining workbook is now the only one and is chosen automatically. The Remove
        // button behaves differently: after it, the remaining workbook is left unselected.
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"other.xlsx"});
        QVERIFY(window->sheet_list->selectedItems().isEmpty());  // two sheets: the person picks
        QVERIFY(!window->sw_btn_play->isEnabled());
    }

    void reloadKeepsTheChosenSheetWhileItIsPlayable_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("selected");
        // "none" matches neither branch of the lambda in the test, so the workbook is written
        // again with the same twelve sheets.
        QTest::newRow("still playable") << "none" << QStringList{"S12"};
        QTest::newRow("A3 no longer marked") << "unmark" << QStringList{};
        QTest::newRow("sheet gone") << "drop" << QStringList{};
    }

    void reloadKeepsTheChosenSheetWhileItIsPlayable() {
        QFETCH(QString, change);
        QFETCH(QStringList, selected);
        program_.start(false);
        // Builds the sheets S1 to S12; S12 is the one the test chooses and the one that changes.
        // With "unmark" it is still in the workbook but no longer playable, with "drop" it is
        // gone, and in both cases eleven playable sheets are left.
        const auto book = [&change](bool changed) {
            std::vector<sorvane::test::SheetSpec> sheets;
            for (int i = 1; i <= 12; ++i) {
                sheets.push_back(sorvane::test::playable("S" + std::to_string(i)));
            }
            if (changed && change == "unmark") {
                sheets.back() = sorvane::test::plain("S12");
            } else if (changed && change == "drop") {
                sheets.pop_back();
            }
            return sheets;
        };
        const QString path = folder_path("a", "book.xlsx");
        sorvane::test::write_workbook(path.toStdString(), book(false));
        program_.load(path);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "book.xlsx");
        ProgramFixture::click_item(window->sheet_list, "S12");
        // Puts the last sheet out of view if the list is too short for twelve, so the check at the
        // end also covers that the reload scrolls back to it.
        window->sheet_list->scrollToTop();

        sorvane::test::write_workbook(path.toStdString(), book(true));
        // The checks follow without a wait: the file is read and the lists are filled within the
        // click.
        window->sw_btn_reload->click();
        QCOMPARE(program_.log_lines().last(), QStringLiteral("ファイル読み込み成功: book.xlsx"));
        QCOMPARE(ProgramFixture::selected_texts(window->file_list), QStringList{"book.xlsx"});
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), selected);
        // Only the first row keeps a selection. Its item must lie wholly inside the visible area,
        // not just be selected.
        if (!selected.isEmpty()) {
            const QListWidgetItem* item = window->sheet_list->selectedItems().front();
            const QRect shown = window->sheet_list->viewport()->rect();
            QVERIFY(shown.contains(window->sheet_list->visualItemRect(item)));
        }
    }

    void reloadOfAGoneFileLeavesTheLists() {
        program_.start(false);
        const QString path = folder_path("a", "book.xlsx");
        sorvane::test::write_workbook(path.toStdString(), {sorvane::test::playable("S1")});
        program_.load(path);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "book.xlsx");
        ProgramFixture::click_item(window->sheet_list, "S1");
        // The file goes from the disk while its entry stays in the program. Reload then has
        // nothing to read, so it writes no line and leaves the selected sheet as it was.
        QVERIFY(QFile::remove(path));
        const QStringList before = program_.log_lines();
        window->sw_btn_reload->click();
        QCOMPARE(program_.log_lines(), before);
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), QStringList{"S1"});
    }

    void removeRefreshesWithoutTheFileAndLogsNothing() {
        program_.start(false);
        const QString other = folder_path("b", "other.xlsx");
        sorvane::test::write_workbook(other.toStdString(), {sorvane::test::playable("S1")});
        program_.load(SAMPLE_SCORE);
        program_.load(other);
        PlaybackWindow* window = program_.open_window();
        window->sw_btn_remove->click();  // nothing selected: nothing happens
        QCOMPARE(window->file_list->count(), 2);
        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        ProgramFixture::click_item(window->sheet_list, "Ode to Joy");
        const QStringList before = program_.log_lines();
        window->sw_btn_remove->click();
        QCOMPARE(ProgramFixture::texts_of(window->file_list), QStringList{"other.xlsx"});
        // The next workbook is not chosen in place of the removed one, so a second click on Remove
        // cannot take it away unasked.
        QVERIFY(window->file_list->selectedItems().isEmpty());
        QCOMPARE(window->sheet_list->count(), 0);
        // The entry has left the program's own list as well, not just the one on screen.
        QCOMPARE(program_.app->loaded_files.names(), std::vector<std::string>{"other.xlsx"});
        QCOMPARE(program_.log_lines(), before);
    }

    void playWithoutAFileOrASheetDoesNothing() {
        program_.start(false);
        program_.load(SAMPLE_SCORE);
        PlaybackWindow* window = program_.open_window();
        const QStringList before = program_.log_lines();
        // The first click comes with no file selected, the second with a file but no sheet.
        // Neither may write a line or start a run.
        window->sw_btn_play->click();
        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        window->sw_btn_play->click();
        QCOMPARE(program_.log_lines(), before);
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        // Runs are numbered from 1, so 0 means that none was started.
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{0});
    }

    void playButtonFollowsTheStateTable() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        // The number of lines so far is also the index of the next line, the one that Play writes.
        const int before = program_.log_lines().size();

        window->sw_btn_play->click();  // idle -> playing
        expect_state(window, true, false, "play_btn_pause", ORANGE);
        QCOMPARE(program_.log_lines().at(before), QStringLiteral("再生: Ode to Joy"));
        // The Play line is there when the click returns, while this one comes from the run a
        // little later. value gives an empty string while the line is missing, where at would stop
        // the test program.
        QTRY_COMPARE(program_.log_lines().value(before + 1),
                     QStringLiteral("--- 演奏処理開始 ---"));

        window->sw_btn_play->click();  // playing -> paused
        expect_state(window, true, true, "play_btn_resume", YELLOW);
        window->sw_btn_play->click();  // paused -> playing
        expect_state(window, true, false, "play_btn_pause", ORANGE);
        window->sw_btn_play->click();  // playing -> paused
        window->sw_btn_stop->click();  // any -> idle
        // The flags and the button are idle as soon as Stop is clicked, although the run itself
        // may still be ending.
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        expect_look(window->sw_btn_stop, QStringLiteral("停止"), PINK);
        program_.wait_for_ends(1);  // the run played the column it waited at and ended
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);

        window->sw_btn_stop->click();  // Stop in idle changes nothing
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        // Two pauses, a resume and two clicks on Stop all belonged to run 1; no other was started.
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{1});
    }

    void runThatEndsByItselfResetsToIdle() {
        program_.start(false);  // without an output the whole piece runs at once
        PlaybackWindow* window = program_.choose_sample();
        window->sw_btn_play->click();
        // The run may be over already, but no events have been handled since the click, so the
        // window still shows it as playing.
        expect_state(window, true, false, "play_btn_pause", ORANGE);
        program_.wait_for_ends(1);
        // The end line and the reset of the flags arrive separately, so the line alone does not
        // prove that the program is idle.
        QTRY_VERIFY(!program_.app->is_playing());
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        QCOMPARE(program_.log_lines().last(), QStringLiteral("--- 演奏終了 ---"));
    }

    void playInEnglishLogsTheEnglishWord() {
        program_.start(false);
        // Switched before the sheet is chosen, so both the window's Play line and the run's own
        // lines are in English.
        program_.app->switch_lang();
        PlaybackWindow* window = program_.choose_sample();
        const int before = program_.log_lines().size();
        window->sw_btn_play->click();
        program_.wait_for_ends(1);
        QCOMPARE(program_.log_lines().at(before), QStringLiteral("Play: Ode to Joy"));
        QCOMPARE(program_.log_lines().at(before + 1), QStringLiteral("--- Playback Started ---"));
    }

    void languageSwitchWhilePausedRelabelsByState() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        const int music_box = static_cast<int>(names_of("jp").indexOf("オルゴール"));
        // Rules out two cases at once: -1 if the name is not in the list, and 0, which is the
        // instrument the window starts with and would prove nothing.
        QVERIFY(music_box > 0);
        window->sw_inst_c->setCurrentIndex(music_box);
        window->sw_btn_play->click();
        window->sw_btn_play->click();  // paused
        program_.app->root()->btn_lang->click();

        QCOMPARE(window->windowTitle(), QStringLiteral("Playback Settings"));
        QCOMPARE(window->sw_title_label->text(), QStringLiteral("Playback Settings"));
        QCOMPARE(window->sw_btn_refresh->text(), QStringLiteral("Refresh List"));
        QCOMPARE(window->sw_btn_reload->text(), QStringLiteral("Reload Selected File"));
        QCOMPARE(window->sw_btn_remove->text(), QStringLiteral("Remove Selected File From List"));
        QCOMPARE(window->sw_lbl_speed->text(), QStringLiteral("Speed Ratio:"));
        QCOMPARE(window->sw_lbl_msr->text(), QStringLiteral("Start Measure:"));
        QCOMPARE(window->sw_lbl_trans->text(), QStringLiteral("Transpose:"));
        QCOMPARE(window->sw_lbl_vol->text(), QStringLiteral("Volume (0-127):"));
        QCOMPARE(window->sw_lbl_inst->text(), QStringLiteral("Instrument:"));
        QCOMPARE(window->sw_btn_close->text(), QStringLiteral("Close"));
        // The new text has to follow from the state. A relabel that always wrote the idle word
        // would show Play here and hide that the run is paused.
        expect_state(window, true, true, "play_btn_resume", YELLOW);
        QCOMPARE(window->sw_btn_play->text(), QStringLiteral("Resume"));
        expect_look(window->sw_btn_stop, QStringLiteral("Stop"), PINK);
        // The choice is kept by position: the same index now shows the same instrument under its
        // English name.
        QCOMPARE(window->sw_inst_c->currentText(), QStringLiteral("Music Box"));
        QStringList shown;
        for (int i = 0; i < window->sw_inst_c->count(); ++i) {
            shown << window->sw_inst_c->itemText(i);
        }
        QCOMPARE(shown, names_of("en"));

        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
        // Empties the recording after the first run has ended, so the next message in it is the
        // first one of the new run.
        program_.recording->clear();
        window->sw_btn_play->click();  // the next run gets the English name
        QTRY_VERIFY(!program_.recording->messages().empty());
        const test::SentMessage change = program_.recording->messages().front();
        // A run begins by choosing its instrument: 0xC0 is a program change on the first channel,
        // and its data byte is the program number.
        QCOMPARE(change.status, std::uint8_t{0xC0});
        QCOMPARE(int{change.data1}, *midi::instrument_program("Music Box"));
        window->sw_btn_stop->click();
        // The count covers both runs of this test, so the second one is awaited with 2.
        program_.wait_for_ends(2);
    }

    void closingAndReopeningDuringARun() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->sw_btn_play->click();
        close_window(window);
        // Closing the window neither stops nor pauses the run; both flags stay as they were.
        QVERIFY(program_.app->is_playing());
        QVERIFY(!program_.app->is_paused());

        window = program_.open_window();
        // A new window starts with the idle look even though a run is going on. The first click
        // acts on the flags, not on the label, and brings the two together.
        expect_look(window->sw_btn_play, QStringLiteral("再生"), LIGHTBLUE);
        window->sw_btn_play->click();  // the flags say playing: this pauses
        expect_state(window, true, true, "play_btn_resume", YELLOW);
        window->sw_btn_play->click();
        expect_state(window, true, false, "play_btn_pause", ORANGE);
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        // The click in the new window reached the old run; a fresh start would have been run 2.
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{1});
    }

    void finalResetOfARunWhoseWindowClosedResetsOnlyTheFlags() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->sw_btn_play->click();
        // The run belongs to the window it was started from, and that window goes here. The rest
        // of the test shows what its end does to a window opened later.
        close_window(window);
        window = program_.open_window();
        window->sw_btn_play->click();  // pauses the run started in the closed window
        expect_state(window, true, true, "play_btn_resume", YELLOW);

        // Stops the run directly, so the new window's own Stop, which would reset its button,
        // plays no part.
        program_.app->conductor().stop();  // the run ends without this window's Stop
        program_.wait_for_ends(1);
        QTRY_VERIFY(!program_.app->is_playing());
        QVERIFY(!program_.app->is_paused());
        // The flags are reset but the button keeps Resume and yellow: the final reset relabels
        // only the window the run was started from.
        expect_look(window->sw_btn_play, QStringLiteral("再開"), YELLOW);
    }

    void runEndingWithoutAWindowLeavesANewWindowIdle() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->sw_btn_play->click();
        window->sw_btn_play->click();  // paused
        close_window(window);
        // The run is paused and no window is open, so it has to be stopped directly; it must still
        // end and reset the flags.
        program_.app->conductor().stop();
        program_.wait_for_ends(1);
        QTRY_VERIFY(!program_.app->is_playing());
        window = program_.open_window();
        window->sw_btn_play->click();  // nothing selected in a new window: stays idle
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
    }

    void runKeepsItsWorkbookWhenTheEntryGoes() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        window->sw_btn_play->click();
        // The run has to be under way before its workbook's entry is removed, or the test would
        // not show that the run keeps the workbook.
        QTRY_VERIFY(!note_ons(*program_.recording).empty());
        window->sw_btn_remove->click();
        QVERIFY(program_.app->loaded_files.names().empty());
        const auto sent = program_.recording->messages().size();
        // A count that still grows after the entry is gone shows that the run goes on reading the
        // sheet.
        QTRY_VERIFY(program_.recording->messages().size() > sent);  // it goes on playing
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
        // A run that lost its workbook could also end with an error line, so the whole log is
        // searched for one.
        for (const QString& line : program_.log_lines()) {
            QVERIFY2(!line.startsWith("Error: "), qPrintable(line));
        }
    }

    // A refusal shows under the buttons too, where the person clicked, until the next Play.
    void aRefusalShowsInTheWindow() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        QVERIFY(window->notice_label->text().isEmpty());
        window->speed_v->setText("abc");
        window->sw_btn_play->click();
        // The refusal is written to the log within the click, so the last line is already the one
        // to compare with.
        const QString refusal = program_.log_lines().last();
        QVERIFY2(refusal.startsWith("Error: ") && refusal.contains("abc"), qPrintable(refusal));
        // The label receives the same text a moment later than the log, hence the wait.
        QTRY_COMPARE(window->notice_label->text(), refusal);
        window->speed_v->setText("1.0");
        window->sw_btn_play->click();
        // The next Play clears the notice at once, before the run has had time to write anything.
        QVERIFY(window->notice_label->text().isEmpty());
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
    }

    // Muted voices write no step lines; the log says at Play which they are.
    void playSaysWhichVoicesAreMuted() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        window->mute_panel->left_hand->click();
        // The index counts from 0, so voices[2] is the third right-hand voice, "R_3" in the log.
        window->mute_panel->voices[2]->click();
        window->sw_btn_play->click();
        program_.wait_for_ends(1);
        const QStringList lines = program_.log_lines();
        // The line is looked up by its content, because the lines before it come from starting and
        // loading.
        const auto play = lines.indexOf(program_.text("play_btn_play") + ": " +
                                        QString::fromStdString(test::SAMPLE_SHEET));
        QVERIFY(play >= 0);
        // The expected list is "R_3,L": the order is that of the voices and not of the clicks,
        // since the left hand was muted first. The left hand as a whole is written as "L".
        QCOMPARE(lines.at(play + 1), QString::fromStdString(texts::fill(
                                         program_.app->t("msg_muted_voices"), {"R_3,L"})));
    }

    // Reading the workbook again during a run says that the run goes on as it began; idle,
    // it says nothing more than the reload.
    void aReloadDuringARunSaysWhenItApplies() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        const QString line = program_.text("msg_reload_next_play");
        // Reloading while idle is the counterpart: the next Play reads the new workbook anyway, so
        // the extra line must not appear.
        window->sw_btn_reload->click();
        QCOMPARE(program_.count_lines(line), 0);
        window->sw_btn_play->click();
        // The second reload has to come while the run is surely under way, so a first note is
        // awaited.
        QTRY_VERIFY(!note_ons(*program_.recording).empty());
        window->sw_btn_reload->click();
        QCOMPARE(program_.count_lines(line), 1);
        window->sw_btn_stop->click();
        program_.wait_for_ends(1);
    }

    void aSheetTheWorkbookNoLongerHasLeavesTheList() {
        program_.start(false);
        const QString first = folder_path("a", "book.xlsx");
        const QString second = folder_path("b", "book.xlsx");
        // Both files are named book.xlsx and lie in different folders. Workbooks are kept by file
        // name, so the second load takes the place of the first.
        sorvane::test::write_workbook(first.toStdString(), {sorvane::test::playable("Old")});
        sorvane::test::write_workbook(second.toStdString(), {sorvane::test::playable("New")});
        program_.load(first);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "book.xlsx");
        ProgramFixture::click_item(window->sheet_list, "Old");
        program_.load(second);
        // The list follows the workbook now read under that name: the old sheet is gone
        // from it, and the only sheet of the only workbook is chosen in its place.
        QCOMPARE(ProgramFixture::texts_of(window->sheet_list), QStringList{"New"});
        // Nobody clicked "New". It is chosen automatically, as the only sheet of the only
        // workbook.
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list), QStringList{"New"});
    }

    void spinArrowsStopAtTheEnds_data() {
        QTest::addColumn<bool>("volume");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("shown");
        // The starting values are 0 for the transposition and 80 for the volume, and each row has
        // more presses than the range allows: 80 + 60 would be 140 and stops at 127, 80 - 100
        // would be -20 and stops at 0. The transposition ends at 6 and -5.
        QTest::newRow("transpose up") << false << int{Qt::Key_Up} << 10 << "6";
        QTest::newRow("transpose down") << false << int{Qt::Key_Down} << 10 << "-5";
        QTest::newRow("volume up") << true << int{Qt::Key_Up} << 60 << "127";
        QTest::newRow("volume down") << true << int{Qt::Key_Down} << 100 << "0";
    }

    void spinArrowsStopAtTheEnds() {
        QFETCH(bool, volume);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(QString, shown);
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        SettingSpinBox* box = volume ? window->volume_v : window->transpose_v;
        for (int i = 0; i < presses; ++i) {
            // The key is stored as an int, the type of the data column, and is turned back into a
            // key here.
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        }
        QCOMPARE(box->text(), shown);
    }

    void typedTransposeOutsideTheArrowsStaysAsTyped() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        // The field starts with "0", so it is emptied first; otherwise the typed 9 would join that
        // digit.
        window->transpose_v->set_text(QString());
        QTest::keyClicks(window->transpose_v, "9");
        QCOMPARE(window->transpose_v->text(), QStringLiteral("9"));
        // One step down from 9 would be 8, still above the arrows' highest value, so the box goes
        // to 6.
        QTest::keyClick(window->transpose_v, Qt::Key_Down);  // back into the range
        QCOMPARE(window->transpose_v->text(), QStringLiteral("6"));
    }

    void settingsReachTheRunAsTyped() {
        std::vector<test::SentMessage> plain_notes;
        std::vector<test::SentMessage> typed_notes;
        play_to_first_note("2", "0", "80", plain_notes);
        // The line is read before the second play, which starts the program again with a new log.
        const QString plain_line = first_step_line();
        // Start 2.7 is cut to measure 2, transposition 9 is used although the arrows end at 6, and
        // volume 300 is held at 127, the highest velocity MIDI allows.
        play_to_first_note("2.7", "9", "300", typed_notes);
        QVERIFY(!plain_notes.empty() && !typed_notes.empty());
        QVERIFY2(first_step_line().startsWith("[2:"), qPrintable(first_step_line()));
        // The first word of a step line is its position. If both runs begin at the same step, the
        // notes compared below are the same notes of the score.
        QCOMPARE(first_step_line().section(' ', 0, 0), plain_line.section(' ', 0, 0));
        // The data bytes are widened to int, so the sum and the comparison work on plain numbers
        // and a failure prints them as such.
        QCOMPARE(int{typed_notes.front().data1}, plain_notes.front().data1 + 9);
        QCOMPARE(int{plain_notes.front().data2}, 80);
        QCOMPARE(int{typed_notes.front().data2}, 127);
    }

    void settingThatIsNoNumberStartsNothing_data() {
        // The number picks the field in the test's switch: 0 speed, 1 start measure, 2
        // transposition, and 3, by way of the default branch, volume.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("english");
        // The setting is named as its label reads, and refused, in the language of the
        // moment.
        QTest::newRow("speed") << 0 << "fast"
                               << "速度倍率 が数値ではありません" << false;
        // An empty field counts as not a number too; it does not fall back to measure 1.
        QTest::newRow("start measure") << 1 << ""
                                       << "開始小節 が数値ではありません" << false;
        QTest::newRow("transpose") << 2 << "up"
                                   << "移調 が数値ではありません" << false;
        QTest::newRow("volume") << 3 << "loud"
                                << "音量 (0-127) が数値ではありません" << false;
        QTest::newRow("speed in English") << 0 << "fast"
                                          << "Speed Ratio is not a number" << true;
        // The name in the message is the label without its colon, so the range in brackets stays
        // part of it.
        QTest::newRow("volume in English") << 3 << "loud"
                                           << "Volume (0-127) is not a number" << true;
    }

    void settingThatIsNoNumberStartsNothing() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, english);
        program_.start(false);
        if (english) {
            // Switched before the window opens, so that its labels and the refusal are both in
            // English.
            program_.app->switch_lang();
        }
        PlaybackWindow* window = program_.choose_sample();
        switch (field) {
            case 0:
                window->speed_v->setText(typed);
                break;
            case 1:
                window->start_msr_v->setText(typed);
                break;
            case 2:
                window->transpose_v->set_text(typed);
                break;
            default:
                window->volume_v->set_text(typed);
                break;
        }
        const int before = program_.log_lines().size();
        window->sw_btn_play->click();
        // Exactly one new line, the refusal: the Play line must not come before it, because no run
        // begins.
        QCOMPARE(program_.log_lines().size(), before + 1);
        const QString line = program_.log_lines().last();
        // Only the start of the line is compared, so the message may go on after the name and the
        // reason.
        QVERIFY2(line.startsWith("Error: " + name), qPrintable(line));
        expect_state(window, false, false, "play_btn_play", LIGHTBLUE);
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{0});
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::PlaybackWindowTest)
#include "playback_window_test.moc"
