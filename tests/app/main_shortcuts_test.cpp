/*
 * Checks the keyboard shortcuts by sending real key clicks to an active window and watching what
 * the program does: the dialogs it asks for, the files it loads or writes, and its log. The tool
 * tips are checked to name the same keys in both languages.
 */
#include "app/main_shortcuts.h"

#include <QPushButton>
#include <QtTest>

#include "app_fixture.h"

namespace sorvane::app {

using test::AppFixture;

class MainShortcutsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

  private slots:
    void init() { program_ = std::make_unique<AppFixture>(); }
    void cleanup() { program_.reset(); }

    void keysLoadSaveAndClearFromEitherWindow_data() {
        QTest::addColumn<bool>("from_playback_window");
        QTest::newRow("main window") << false;
        QTest::newRow("playback window") << true;
    }

    void keysLoadSaveAndClearFromEitherWindow() {
        QFETCH(bool, from_playback_window);
        program_->start();
        SorvaneApp& app = *program_->app;
        QWidget* window = app.root();
        if (from_playback_window) {
            app.open_selection_window();
            window = app.selection_window;
        }
        // Qt matches shortcuts against the active window, so without this the key clicks below
        // could go unanswered.
        QVERIFY(AppFixture::activate(window));

        // The answer has to be waiting before the key is pressed, because the dialog is answered
        // during the click. With an empty queue the load would count as cancelled.
        program_->dialogs->answers.push_back(test::SAMPLE_SCORE);
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        // Exactly one request shows that the key did not trigger the action twice.
        QCOMPARE(program_->dialogs->open_requests.size(), std::size_t{1});
        QCOMPARE(app.loaded_files.names(), std::vector<std::string>{"ode_to_joy.xlsx"});

        const QString saved = program_->dir.filePath("saved.txt");
        // The load has used up the first answer, so this path is the one the save receives.
        program_->dialogs->answers.push_back(saved);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(saved));
        QCOMPARE(program_->log_lines().last(), QStringLiteral("ログを保存しました: saved.txt"));

        // Comes last because it wipes the log, whose last line was compared just above.
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(app.root()->log_area->toPlainText().isEmpty());
    }

    void toolTipsNameTheKeysInTheCurrentLanguage() {
        program_->start();
        MainWindow* root = program_->app->root();
        const std::pair<QPushButton*, QString> tips[] = {{root->btn_load, "Ctrl+O"},
                                                         {root->btn_save_log, "Ctrl+S"},
                                                         {root->btn_clear_log, "Ctrl+L"}};
        // Keeps the tips from before the switch, in the order of `tips`, so that each can be
        // compared with its successor by index.
        QStringList japanese;
        for (const auto& [button, keys] : tips) {
            QVERIFY2(button->toolTip().contains(keys), qPrintable(button->toolTip()));
            japanese << button->toolTip();
        }
        program_->app->switch_lang();
        QCOMPARE(root->btn_load->toolTip(), QStringLiteral("Load a sheet file (Ctrl+O)"));
        for (qsizetype at = 0; at < japanese.size(); ++at) {
            QVERIFY(tips[at].first->toolTip().contains(tips[at].second));
            // The wording has to change with the language while the key names stay.
            QVERIFY(tips[at].first->toolTip() != japanese[at]);
        }
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::MainShortcutsTest)
#include "main_shortcuts_test.moc"
