/*
 * Checks which widgets receive the extra room when the main window or the playback window is
 * enlarged. Each test starts the program without an output, records the layout at a base size,
 * enlarges the window, measures the growth and shrinks it back, expecting the very same layout.
 */
#include "widgets/window_growth.h"

#include <QtTest>

#include "program_fixture.h"

namespace sorvane::playback {

using test::ProgramFixture;

class WindowGrowthTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // The geometry of each widget of `window`, relative to the window.
    static QList<QRect> layout_of(QWidget* window) {
        // The search goes through all descendants, hidden ones too. Two results compare entry by
        // entry, which holds only while no widget is added or removed between them.
        QList<QRect> shown;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            shown << QRect(widget->mapTo(window, QPoint()), widget->size());
        }
        return shown;
    }

    static void resize_and_settle(QWidget* window, QSize size) {
        window->resize(size);
        QCoreApplication::processEvents();
        // Layouts are recomputed through posted events; requests still waiting are delivered here
        // so that the sizes read afterwards are final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

  private slots:
    // Qt Test calls this after each test, a failed one included, so no program is left running for
    // the next.
    void cleanup() { program_.finish(); }

    void theLogAreaTakesWhatTheMainWindowGrows() {
        program_.start(false);
        QWidget* root = program_.app->root();
        QPlainTextEdit* log_area = program_.app->root()->log_area;
        resize_and_settle(root, QSize(500, 560));
        const QList<QRect> at_default = layout_of(root);
        const QSize base = log_area->size();

        resize_and_settle(root, QSize(640, 700));
        // The window grows by 140 each way (500 to 640, 560 to 700), and the log area must take
        // all of it.
        QCOMPARE(log_area->size(), base + QSize(140, 140));
        QCOMPARE(log_area->mapTo(root, QPoint()).x(), (640 - log_area->width()) / 2);

        resize_and_settle(root, QSize(500, 560));
        QCOMPARE(layout_of(root), at_default);
        // A larger minimum would keep the window from reaching the base size at all.
        QVERIFY(root->minimumWidth() <= 500 && root->minimumHeight() <= 560);
        QVERIFY(root->minimumHeight() > 0);
    }

    void theListsTakeWhatThePlaybackWindowGrows() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        resize_and_settle(window, QSize(540, 550));
        const QList<QRect> at_default = layout_of(window);
        const int files = window->file_list->height();
        const int sheets = window->sheet_list->height();
        const int width = window->file_list->width();

        resize_and_settle(window, QSize(640, 750));
        // Of the 200 pixels of added height the file list takes 80 and the sheet list 120, leaving
        // none for other rows.
        QCOMPARE(window->file_list->height(), files + 80);
        QCOMPARE(window->sheet_list->height(), sheets + 120);
        QCOMPARE(window->file_list->width(), width + 100);
        // The grown sheet list's lower edge must stay above the play button.
        QVERIFY(window->sheet_list->mapTo(window, QPoint(0, sheets + 120)).y() <
                window->sw_btn_play->mapTo(window, QPoint()).y());

        resize_and_settle(window, QSize(540, 550));
        QCOMPARE(layout_of(window), at_default);
        QVERIFY(window->minimumWidth() <= 540 && window->minimumHeight() <= 550);
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::WindowGrowthTest)
#include "window_growth_test.moc"
