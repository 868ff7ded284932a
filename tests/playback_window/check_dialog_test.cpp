#include "playback_window/check_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "program_fixture.h"
#include "test_workbook_writer.h"

namespace sorvane::playback {

using test::ProgramFixture;
using test::SAMPLE_SCORE;

class CheckDialogTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // A workbook with two measures in B and F by the sample row map, "3'" in the first
    // voice of the second: one mistake, at F8.
    QString mistaken_workbook() {
        const QString path = program_.dir->filePath(QStringLiteral("mistake.xlsx"));
        sorvane::test::SheetSpec score = sorvane::test::playable("Score");
        score.cells.insert(score.cells.end(),
                           {{2, 2, "1"}, {2, 6, "2"}, {8, 2, "1"}, {8, 6, "3'"}});
        sorvane::test::write_workbook(path.toStdString(), {score});
        return path;
    }

    // The dialog of a check just begun.
    CheckDialog* start_check(const QString& path, const QString& file, const QString& sheet) {
        program_.load(path);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, file);
        ProgramFixture::click_item(window->sheet_list, sheet);
        window->sw_btn_check->click();
        return window->findChild<CheckDialog*>();
    }

    // The dialog of a finished check; null when none opened or the check never ends.
    CheckDialog* check(const QString& path, const QString& file, const QString& sheet) {
        CheckDialog* dialog = start_check(path, file, sheet);
        if (dialog == nullptr || !QTest::qWaitFor([dialog] { return !dialog->checking(); })) {
            return nullptr;
        }
        return dialog;
    }

    static int row_of(const QTableWidget* table, const QString& address) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->text() == address) {
                return row;
            }
        }
        return -1;
    }

  private slots:
    void init() { program_.start(false); }
    void cleanup() { program_.finish(); }

    void the_button_speaks_the_program_language() {
        PlaybackWindow* window = program_.open_window();
        QCOMPARE(window->sw_btn_check->text(), QStringLiteral("シートをチェック"));
    }

    // The check runs off the UI thread: the dialog opens at once and says it is checking,
    // and its findings come when the check is done.
    void the_dialog_shows_the_check_under_way() {
        CheckDialog* dialog = start_check(mistaken_workbook(), QStringLiteral("mistake.xlsx"),
                                          QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->checking());
        QCOMPARE(dialog->status_label->text(), program_.text("chk_running"));
        QVERIFY(!dialog->busy_bar->isHidden());
        QVERIFY(!dialog->save_button->isEnabled());
        QCOMPARE(dialog->finding_table->rowCount(), 0);

        QTRY_VERIFY(!dialog->checking());
        QVERIFY(dialog->busy_bar->isHidden());
        QVERIFY(dialog->save_button->isEnabled());
        QVERIFY(dialog->finding_table->rowCount() > 1);
    }

    // Closing the dialog ends its check; nothing arrives afterwards.
    void closing_the_dialog_ends_its_check() {
        CheckDialog* dialog = start_check(mistaken_workbook(), QStringLiteral("mistake.xlsx"),
                                          QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        QPointer<CheckDialog> watched(dialog);
        dialog->close_button->click();
        QTRY_VERIFY(watched.isNull());
        QTest::qWait(50);  // a late delivery would reach a dialog that is gone
    }

    void a_clicked_finding_shows_its_address_and_copies_it() {
        CheckDialog* dialog =
            check(mistaken_workbook(), QStringLiteral("mistake.xlsx"), QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QTableWidget* table = dialog->finding_table;
        const int row = row_of(table, QStringLiteral("F8"));
        QVERIFY(row >= 0);
        QCOMPARE(table->item(row, 1)->text(), QStringLiteral("MEL_R_1"));
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("3'"));
        QCOMPARE(table->item(row, 3)->text(), program_.text("chk_note_unknown"));

        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dialog->address_label->text(), QStringLiteral("F8"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("F8"));
    }

    // The arrows go through the findings as clicks do; Ctrl+C copies the one chosen;
    // Enter saves nothing.
    void the_keyboard_goes_through_the_findings() {
        CheckDialog* dialog =
            check(mistaken_workbook(), QStringLiteral("mistake.xlsx"), QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        QTableWidget* table = dialog->finding_table;
        QVERIFY(table->rowCount() >= 2);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));  // its shortcuts act on the active window
        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Down);
        const QString second = table->item(1, 0)->text();
        QCOMPARE(dialog->address_label->text(), second);
        QCOMPARE(QGuiApplication::clipboard()->text(), second);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), second);
        const auto asked = program_.dialogs->save_requests.size();
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(program_.dialogs->save_requests.size(), asked);
    }

    void the_list_is_saved_as_text_lines() {
        CheckDialog* dialog =
            check(mistaken_workbook(), QStringLiteral("mistake.xlsx"), QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        const QString path = program_.dir->filePath(QStringLiteral("found.txt"));
        program_.dialogs->answers.push_back(path);
        dialog->save_button->click();
        QCOMPARE(program_.dialogs->save_requests.back().default_suffix, QStringLiteral("txt"));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(saved.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), dialog->finding_table->rowCount());
        // Each address names its sheet, as sorvane-play --check writes it.
        QVERIFY(lines.contains(QStringLiteral("Score!F8\tMEL_R_1\t\"3'\"\t") +
                               program_.text("chk_note_unknown")));
    }

    // A list that cannot be written says why, where the saved path would have shown.
    void a_list_that_cannot_be_saved_says_why() {
        CheckDialog* dialog =
            check(mistaken_workbook(), QStringLiteral("mistake.xlsx"), QStringLiteral("Score"));
        QVERIFY(dialog != nullptr);
        program_.dialogs->answers.push_back(
            program_.dir->filePath(QStringLiteral("no such folder/found.txt")));
        dialog->save_button->click();
        // In the interface's language, as the program's other lines.
        const QString expected =
            "Error: " + program_.dir->filePath("no such folder/found.txt") + " に書き込めません: ";
        QVERIFY2(dialog->status_label->text().startsWith(expected),
                 qPrintable(dialog->status_label->text()));
    }

    void the_sample_score_has_no_problem() {
        CheckDialog* dialog = check(SAMPLE_SCORE, QStringLiteral("ode_to_joy.xlsx"),
                                    QString::fromStdString(test::SAMPLE_SHEET));
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->status_label->text(), program_.text("chk_none"));
        QCOMPARE(dialog->finding_table->rowCount(), 1);  // the measure order alone
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::CheckDialogTest)
#include "check_dialog_test.moc"
