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
    void cleanup() { program_.finish(); }

    void theWindowStaysWholeOnTheScreen_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QPoint>("placed");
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
        if (!area.isEmpty()) {
            QVERIFY(area.contains(QRect(position, size)));
        }
    }

    void aWiderMainWindowKeepsTheGap() {
        const QRect wide(QPoint(100, 50), QSize(620, 560));
        QCOMPARE(playback_window_position(wide, QSize(540, 620), QRect(0, 0, 1920, 1080)),
                 QPoint(735, 50));
    }

    void aNewWindowOpensByTheRule() {
        program_.start(false);
        QWidget* root = program_.app->root();
        PlaybackWindow* window = program_.open_window();
        const QRect area = widgets::available_area(root);
        QCOMPARE(window->pos(),
                 playback_window_position(QRect(root->pos(), root->size()), window->size(), area));
        QVERIFY(area.contains(QRect(window->pos(), window->size())));
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::WindowPlacementTest)
#include "window_placement_test.moc"
