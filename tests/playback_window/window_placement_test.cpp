/*
 * Checks where the playback window is put beside the main window, and how far the main window
 * moves to make room for it. The table-driven tests call playback_window_position and
 * main_window_making_room on plain rectangles, so the screens they need don't have to exist. The
 * last test starts the program and compares the real windows with what the same two functions
 * return.
 */
#include "playback_window/window_placement.h"

#include <QtTest>

#include "program_fixture.h"
#include "widgets/screen_fit.h"

namespace sorvane::playback {

using test::ProgramFixture;

class WindowPlacementTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

  private slots:
    // Qt Test calls this after each test function and data row, so finish() also runs where
    // start() never did.
    void cleanup() { program_.finish(); }

    void theWindowStaysWholeOnTheScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QPoint>("placed");
        // The sizes are 500x560 for the main window and 540x550 for the playback window, with a
        // gap of 15. From x 510, the right side gives 510 + 500 + 15 = 1025. From x 600 on the
        // small screen, the left gives 600 - 15 - 540 = 45.
        const QRect small(0, 0, 1024, 768);
        const QRect full_hd(0, 0, 1920, 1080);
        QTest::newRow("full HD: right of the main window")
            << full_hd << QPoint(510, 260) << QPoint(1025, 260);
        QTest::newRow("1024x768, no room either side: moved in")
            << small << QPoint(62, 104) << QPoint(484, 104);
        QTest::newRow("1024x768, room on the left") << small << QPoint(600, 100) << QPoint(45, 100);
        QTest::newRow("too low: moved up") << full_hd << QPoint(100, 700) << QPoint(615, 530);
        QTest::newRow("main window off the left edge")
            << small << QPoint(-300, 50) << QPoint(215, 50);
        QTest::newRow("a second screen: right of the main window")
            << QRect(1920, 0, 1280, 1024) << QPoint(2000, 100) << QPoint(2515, 100);
        QTest::newRow("no screen known: right of the main window")
            << QRect() << QPoint(700, 100) << QPoint(1215, 100);
    }

    void theWindowStaysWholeOnTheScreen() {
        QFETCH(QRect, area);
        QFETCH(QPoint, main);
        QFETCH(QPoint, placed);
        const QSize size(540, 550);
        const QPoint position = playback_window_position(QRect(main, QSize(500, 560)), size, area);
        QCOMPARE(position, placed);
        // An empty QRect contains nothing, so the row without a screen can only be checked by its
        // position.
        if (!area.isEmpty()) {
            QVERIFY(area.contains(QRect(position, size)));
        }
    }

    // Where the playback window fits neither right nor left, the main window slides left as
    // far as the screen lets it, and no further; elsewhere it stays.
    void theMainWindowMakesRoomOnlyWhereItMust_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QPoint>("moved");
        // Both windows and the gap take 500 + 15 + 540 = 1055 pixels. A width of 1100 leaves 45
        // for the main window's x, while 1024 is too narrow, so the move stops at the screen's
        // left edge.
        const QRect small(0, 0, 1024, 768);
        QTest::newRow("1024x768: to the left edge") << small << QPoint(62, 104) << QPoint(0, 104);
        QTest::newRow("1100 wide: just enough")
            << QRect(0, 0, 1100, 800) << QPoint(200, 50) << QPoint(45, 50);
        QTest::newRow("room on the right: stays")
            << QRect(0, 0, 1920, 1080) << QPoint(510, 260) << QPoint(510, 260);
        QTest::newRow("room on the left: stays") << small << QPoint(600, 100) << QPoint(600, 100);
        QTest::newRow("a second screen: its own left edge")
            << QRect(1920, 0, 1024, 768) << QPoint(2000, 10) << QPoint(1920, 10);
        QTest::newRow("no screen known: stays") << QRect() << QPoint(700, 100) << QPoint(700, 100);
    }

    void theMainWindowMakesRoomOnlyWhereItMust() {
        QFETCH(QRect, area);
        QFETCH(QPoint, main);
        QFETCH(QPoint, moved);
        QCOMPARE(main_window_making_room(QRect(main, QSize(500, 560)), QSize(540, 550), area),
                 moved);
    }

    void aWiderMainWindowKeepsTheGap() {
        const QRect wide(QPoint(100, 50), QSize(620, 560));
        QCOMPARE(playback_window_position(wide, QSize(540, 620), QRect(0, 0, 1920, 1080)),
                 QPoint(735, 50));
    }

    void aNewWindowOpensByTheRule() {
        program_.start(false);
        QWidget* root = program_.app->root();
        // Taken before open_window(), which may move the main window; the rule for making room
        // starts from the old position.
        const QRect main(root->pos(), root->size());
        PlaybackWindow* window = program_.open_window();
        const QRect area = widgets::available_area(root);
        // The main window is where the program put it, so it makes room when it must.
        QCOMPARE(root->pos(), main_window_making_room(main, window->size(), area));
        // The playback window is placed from the main window's position after the move, hence
        // root->pos() is read again.
        QCOMPARE(window->pos(),
                 playback_window_position(QRect(root->pos(), root->size()), window->size(), area));
        QVERIFY(area.contains(QRect(window->pos(), window->size())));
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::WindowPlacementTest)
#include "window_placement_test.moc"
