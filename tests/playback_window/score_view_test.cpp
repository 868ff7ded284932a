#include "playback_window/score_view.h"

#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include "performance/piece_notes.h"
#include "performance/run_control.h"
#include "playback_window/mute_panel.h"
#include "playback_window/practice_panel.h"
#include "playback_window/score_window.h"
#include "playback_window/setting_spin_box.h"
#include "program_fixture.h"
#include "score/row_map_file.h"
#include "xlsx/workbook.h"

namespace sorvane::playback {

using test::ProgramFixture;

class ScoreViewTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // The sample chosen and its score view open; its notes are listed off the UI thread.
    ScoreView* open_sample_view(PlaybackWindow*& window, bool with_output = false) {
        program_.start(with_output);
        window = program_.choose_sample();
        window->sw_btn_score->click();
        window->score_window->resize(900, 300);
        return window->score_window->view;
    }

    // The middle of measure `index` in the order played, on the view's header.
    static QPoint measure_point(const ScoreView* view, std::size_t index) {
        const auto& measure = view->roll()->piece().measures[index];
        const RollGeometry g = view->roll_geometry();
        return {static_cast<int>(g.x_of(measure.steps_before + measure.steps / 2.0)),
                g.area.top() + 8};
    }

  private slots:
    void cleanup() { program_.finish(); }

    // The view shows the notes the run strikes, as the headless note list has them.
    void the_roll_holds_the_pieces_notes() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        const auto workbook = xlsx::Workbook::open(test::SAMPLE_SCORE.toStdString());
        const auto row_map =
            score::read_row_map_file(SORVANE_EXAMPLES_DIR "/sorvane.conf").maps.offsets;
        performance::RunControl control;
        const auto expected = performance::piece_notes(*workbook->sheet(test::SAMPLE_SHEET),
                                                       row_map, {1.0, "ピアノ", 1, 0, 80}, control);
        QVERIFY(view->roll()->piece().notes == expected.notes);
        QVERIFY(!view->grab().isNull());
        // A transposition lists the notes anew, and the view keeps its place.
        view->set_step_width(30);
        view->horizontalScrollBar()->setValue(200);
        const auto* before = view->roll();
        window->transpose_v->set_text("2");
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr && view->roll() != before, 20000);
        QCOMPARE(view->roll()->piece().notes.front().pitch, expected.notes.front().pitch + 2);
        QCOMPARE(view->horizontalScrollBar()->value(), 200);
    }

    // A click makes a measure the start; a drag makes the measures it covers the loop.
    void clicks_and_drags_choose_the_start_and_the_loop() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        view->fit_piece();
        QWidget* viewport = view->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, measure_point(view, 2));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("3"));
        QVERIFY(window->practice_panel->loop_to_v->text().isEmpty());

        QTest::mousePress(viewport, Qt::LeftButton, {}, measure_point(view, 4));
        QMouseEvent move(QEvent::MouseMove, measure_point(view, 7),
                         viewport->mapToGlobal(measure_point(view, 7)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, measure_point(view, 7));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("5"));
        QCOMPARE(window->practice_panel->loop_to_v->text(), QStringLiteral("8"));
        // The whole piece stays in view, the measures before the start marked silent and
        // the loop marked, also after the new start has listed the notes anew.
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        QCOMPARE(view->roll()->piece().measures.front().measure, 1);
        QCOMPARE(view->first_sounded(), std::size_t{4});
        QCOMPARE(view->loop_measures(),
                 (std::optional<std::pair<std::size_t, std::size_t>>{{4, 7}}));
        window->practice_panel->loop_to_v->clear();
        QVERIFY(!view->loop_measures());
    }

    // A note tells its name, voice and cell; a double-click copies the cell's address.
    void a_note_tells_where_it_is_written() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        const performance::PieceNote& first = view->roll()->piece().notes.front();
        const RollGeometry g = view->roll_geometry();
        const QPoint on_note(static_cast<int>(g.x_of(first.on_step + 0.5)),
                             static_cast<int>(g.y_of(first.pitch) + g.key_height() / 2));
        QCOMPARE(view->describe_at(on_note), QStringLiteral("F#4  R_1  B8"));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on_note);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("B8"));
    }

    // A muted hand is drawn faint.
    void muted_voices_are_faint() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        const auto& notes = view->roll()->piece().notes;
        const auto left = std::find_if(notes.begin(), notes.end(),
                                       [](const auto& note) { return note.track >= 10; });
        QVERIFY(left != notes.end());
        const RollGeometry g = view->roll_geometry();
        const QPoint on_note(static_cast<int>(g.x_of(left->on_step + 0.5)),
                             static_cast<int>(g.y_of(left->pitch) + g.key_height() / 2));
        const auto lightness = [&] {
            return view->viewport()->grab().toImage().pixelColor(on_note).lightness();
        };
        const int heard = lightness();
        window->mute_panel->left_hand->click();
        QTRY_VERIFY(lightness() > heard + 40);
    }

    // Ctrl+wheel zooms about the mouse; the keys too; Fit shows the whole piece.
    void the_view_zooms() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        const double before = view->step_width();
        QWheelEvent wheel(QPointF(300, 100), view->viewport()->mapToGlobal(QPointF(300, 100)), {},
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(view->step_width() > before);
        QTest::keyClick(view, Qt::Key_Minus);
        QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(view->step_width() < before);
        window->score_window->btn_fit->click();
        const RollGeometry g = view->roll_geometry();
        QVERIFY(std::abs(view->roll()->steps() * view->step_width() - g.roll_width()) < 1.0);
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    }

    // While a run plays, the playhead is where the run is and stays in sight.
    void the_playhead_follows_the_run() {
        PlaybackWindow* window = nullptr;
        ScoreView* view = open_sample_view(window, true);
        QTRY_VERIFY_WITH_TIMEOUT(view->roll() != nullptr, 20000);
        view->set_step_width(40);
        // Space plays from the score window as from the playback window.
        window->score_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window->score_window));
        QTest::keyClick(window->score_window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(view->playhead().has_value() && *view->playhead() > 20, 20000);
        window->sw_btn_play->click();  // paused: the playhead stays
        QTRY_COMPARE(program_.app->session().state(), session::PlayState::paused);
        const auto where = program_.app->session().last_position();
        QVERIFY(where.has_value());
        const auto& measures = view->roll()->piece().measures;
        const auto at = view->roll()->measure_at(*view->playhead());
        QVERIFY(at.has_value());
        QCOMPARE(measures[*at].measure, where->measure);
        QCOMPARE(*view->playhead() - measures[*at].steps_before + measures[*at].first_step,
                 where->step);
        const RollGeometry g = view->roll_geometry();
        const double x = g.x_of(static_cast<double>(*view->playhead()));
        QVERIFY(x >= g.roll_left() && x <= g.roll_left() + g.roll_width());
        QTest::keyClick(window->score_window, Qt::Key_Escape);
        QTRY_VERIFY(!view->playhead().has_value());
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::ScoreViewTest)
#include "score_view_test.moc"
