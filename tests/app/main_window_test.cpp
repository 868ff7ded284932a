/*
 * Checks the main window on its own, without the rest of the program: where it is placed, how its
 * widgets look and are ordered, and how its texts follow the language. Texts come from a lookup
 * function given to `create_menu`, `show_reading` and `relabel`, and most tests pass one that
 * returns the key itself, so a label shows which key it was built from. `create_menu` comes before
 * any use of the widgets.
 */
#include "app/main_window.h"

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace sorvane::app {

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // The length is passed along because a `string_view` need not end in a null character.
    static MainWindow::TextLookup keys_as_texts() {
        return [](std::string_view key) { return QString::fromUtf8(key.data(), key.size()); };
    }

  private slots:
    // The expected x values fit half the screen width less 450: 1920 gives 960 - 450 = 510, and
    // 800 gives 400 - 450 = -50, which is not clamped to the screen. The y values fit half the
    // height less 280: 1080 gives 540 - 280 = 260.
    void placementIsCentredThenShiftedLeft_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("901x601 cuts the halves") << QSize(901, 601) << QPoint(0, 20);
        QTest::newRow("800 wide goes off the left edge") << QSize(800, 600) << QPoint(-50, 20);
        QTest::newRow("full HD") << QSize(1920, 1080) << QPoint(510, 260);
        // Here the exact results are -249.5 and -50.5. Cutting toward zero gives -249 and -50,
        // where rounding down would give -250 and -51.
        QTest::newRow("smaller than the window cuts toward zero")
            << QSize(401, 459) << QPoint(-249, -50);
    }

    void placementIsCentredThenShiftedLeft() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, position);
        QCOMPARE(main_window_position(screen), position);
    }

    // The workbook read in the background is named above the log, in the language in force
    // even when it changes meanwhile.
    void theReadingWorkbookIsShownInTheLanguageInForce() {
        MainWindow window;
        window.create_menu(keys_as_texts());
        QVERIFY(window.reading_label->text().isEmpty());
        window.show_reading(QStringLiteral("song.xlsx"), keys_as_texts());
        QCOMPARE(window.reading_label->text(), QStringLiteral("msg_file_readingsong.xlsx"));
        // Only the lookup is passed, not the file name, so the window has to remember the name and
        // build the whole text anew.
        window.relabel([](std::string_view key) {
            return QStringLiteral("EN ") + QString::fromUtf8(key.data(), key.size());
        });
        QCOMPARE(window.reading_label->text(), QStringLiteral("EN msg_file_readingsong.xlsx"));
        // An empty name means that nothing is being read any more, and the label text goes with
        // it.
        window.show_reading({}, keys_as_texts());
        QVERIFY(window.reading_label->text().isEmpty());
    }

    void widgetsLookAsLaidOut() {
        MainWindow window;
        window.create_menu(keys_as_texts());
        QCOMPARE(window.windowTitle(), QStringLiteral("title"));
        QCOMPARE(window.btn_lang->text(), QStringLiteral("JP/EN"));
        // `families` gives the font that was asked for, not the one found, so this holds on
        // machines without Arial too.
        QCOMPARE(window.btn_lang->font().families().front(), QStringLiteral("Arial"));
        QCOMPARE(window.btn_lang->font().pointSize(), 8);
        QCOMPARE(window.main_label->text(), QStringLiteral("main_label"));
        QCOMPARE(window.main_label->font().families().front(), QStringLiteral("MS Gothic"));
        QCOMPARE(window.main_label->font().pointSize(), 20);
        QVERIFY(window.main_label->font().bold());
        QCOMPARE(window.label_log->text(), QStringLiteral("log_header"));

        const QColor light_blue("#e1f5fe");
        QCOMPARE(window.btn_load->palette().color(QPalette::Button), light_blue);
        QCOMPARE(window.btn_play_win->palette().color(QPalette::Button), light_blue);
        QVERIFY(window.btn_reload_conf->palette().color(QPalette::Button) != light_blue);

        // Widths in characters: 28 for the four buttons, 13 for the two log buttons, 22
        // for Close, 65 for the log area at the window's own size.
        window.resize(window.sizeHint());
        // The window has not been shown, so the layout is made to run at once. Otherwise the
        // widths below would not yet reflect the new size.
        window.layout()->activate();
        QCOMPARE(window.btn_play_win->width(), window.btn_load->width());
        QCOMPARE(window.btn_reload_midi->width(), window.btn_load->width());
        QVERIFY(window.btn_clear_log->width() < window.btn_close->width());
        QVERIFY(window.btn_close->width() < window.btn_load->width());
        QVERIFY(window.btn_load->width() < window.log_area->width());
        const int average = window.log_area->fontMetrics().averageCharWidth();
        QVERIFY(window.log_area->width() >= 65 * average);
        QVERIFY(window.log_area->height() >= 10 * window.log_area->fontMetrics().lineSpacing());
        QVERIFY(!window.log_area->isReadOnly());
    }

    void aLabelLongerThanItsWidthWidensItsButton() {
        MainWindow window;
        window.create_menu(keys_as_texts());
        // Taken before the relabelling, as the reference for a button whose text does not change.
        const int log_button_width = window.btn_save_log->width();
        const QString long_label("Clear every line of the log");
        window.relabel([&](std::string_view key) {
            return key == "btn_clear_log" ? long_label : QString::fromUtf8(key.data(), key.size());
        });
        // Strictly wider than the text alone, which leaves some room for the button's frame.
        QVERIFY(window.btn_clear_log->width() >
                window.btn_clear_log->fontMetrics().horizontalAdvance(long_label));
        QCOMPARE(window.btn_save_log->width(), log_button_width);  // its label still fits
    }

    void widgetsRunTopToBottom() {
        MainWindow window;
        window.create_menu(keys_as_texts());
        window.resize(MAIN_WINDOW_SIZE);
        window.show();
        // Positions are compared only once the window is up and its layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<QWidget*> column{
            window.btn_lang,        window.main_label,      window.btn_load,  window.btn_play_win,
            window.btn_reload_conf, window.btn_reload_midi, window.label_log, window.log_area,
            window.btn_clear_log,   window.btn_close};
        // Each widget is compared with the one before it, starting from the second. `mapTo` gives
        // positions within the window, whereas a plain `y()` counts from the widget's own parent.
        for (qsizetype i = 1; i < column.size(); ++i) {
            QVERIFY(column[i - 1]->mapTo(&window, QPoint()).y() <
                    column[i]->mapTo(&window, QPoint()).y());
        }
        // The save button is left out of the column because it shares a row with the clear button,
        // to its right.
        QCOMPARE(window.btn_clear_log->mapTo(&window, QPoint()).y(),
                 window.btn_save_log->mapTo(&window, QPoint()).y());
        QVERIFY(window.btn_clear_log->mapTo(&window, QPoint()).x() <
                window.btn_save_log->mapTo(&window, QPoint()).x());
        // The language button sits at the right edge, the log header at the left.
        QCOMPARE(window.btn_lang->geometry().right(), window.width() - 1 - 10);
        QCOMPARE(window.label_log->x(), 20);
    }

    void closeRequestGoesToTheHandler() {
        MainWindow window;
        int requests = 0;
        window.set_close_handler([&requests] { ++requests; });
        window.show();
        // `close` returns false when the close event was refused. The window only passes the
        // request to its handler, and as this one merely counts, the window has to stay open.
        QVERIFY(!window.close());
        QCOMPARE(requests, 1);
        QVERIFY(window.isVisible());
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::MainWindowTest)
#include "main_window_test.moc"
