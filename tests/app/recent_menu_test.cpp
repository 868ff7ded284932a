/*
 * Checks the list of recently loaded files, from the plain list function up to the menu shown
 * beside the load button. load() queues a path as the dialog's answer and runs the program's own
 * open command, so entries get into the list as they do in use. entries() and entry() then read
 * the menu, while kept() reads the stored setting, which lets a test tell what is remembered from
 * what is displayed. Files are removed from disk or unloaded in between to see how the menu
 * reacts.
 */
#include "app/recent_menu.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/recent_files.h"
#include "app_fixture.h"

namespace sorvane::app {

using test::AppFixture;

class RecentMenuTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

    // The menu is rebuilt before each look, so that it reflects the present list, disk and
    // language. An action fetched earlier should not be relied on after another call; fetch it
    // again.
    QList<QAction*> entries() {
        RecentMenu* recent = program_->app->recent_menu();
        recent->rebuild();
        return recent->recent_list()->actions();
    }

    // The whole label must match, including a mark such as "(見つかりません)"; when no entry has it the
    // result is null.
    QAction* entry(const QString& text) {
        for (QAction* action : entries()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    QStringList kept() { return program_->app->settings().list(Setting::recent_files); }

    void load(const QString& path) {
        // The answer is queued first because the dialog is asked inside open_file().
        program_->dialogs->answers.push_back(path);
        program_->app->open_file();
    }

  private slots:
    void init() { program_ = std::make_unique<AppFixture>(); }
    void cleanup() { program_.reset(); }

    void theListKeepsTheTenNewestFirst() {
        QStringList recent;
        for (int at = 0; at < 12; ++at) {
            // Paths 0 to 11 are added one by one. With ten kept, 0 and 1 drop off the end, which
            // leaves 11 at the front and 2 at the back.
            recent = with_recent(recent, QStringLiteral("/f/%1.xlsx").arg(at));
        }
        QCOMPARE(recent.size(), RECENT_LIMIT);
        QCOMPARE(recent.front(), QStringLiteral("/f/11.xlsx"));
        QCOMPARE(recent.back(), QStringLiteral("/f/2.xlsx"));
        // Number 5 is already in the full list, so it moves to the front instead of appearing
        // twice, and nothing else is pushed out.
        recent = with_recent(recent, QStringLiteral("/f/5.xlsx"));
        QCOMPARE(recent.size(), RECENT_LIMIT);
        QCOMPARE(recent.front(), QStringLiteral("/f/5.xlsx"));
        QCOMPARE(recent.count(QStringLiteral("/f/5.xlsx")), qsizetype{1});
    }

    void loadedFilesAreListedAndAGoneOneIsMarked() {
        program_->start();
        const QString first = program_->copy_sample("first.xlsx");
        const QString second = program_->copy_sample("second.xlsx");
        load(first);
        load(second);
        load(program_->dir.filePath("never there.xlsx"));  // a failed load is not listed
        QCOMPARE(kept(), (QStringList{second, first}));
        QCOMPARE(program_->app->recent_menu()->text(), QStringLiteral("最近のファイル"));

        // The file vanishes after it was listed; the entry stays, marked and disabled, until the
        // user clears such entries away.
        QVERIFY(QFile::remove(first));
        QAction* gone = entry(QStringLiteral("first.xlsx (見つかりません)"));
        QVERIFY(gone != nullptr);
        QVERIFY(!gone->isEnabled());
        QVERIFY(entry(QStringLiteral("second.xlsx"))->isEnabled());
        QCOMPARE(entry(QStringLiteral("second.xlsx"))->toolTip(), second);

        entry(QStringLiteral("見つからないファイルを削除"))->trigger();
        QCOMPARE(kept(), QStringList{second});

        // Unloading a file leaves it in the recent list, so its entry can load it again.
        program_->app->loaded_files.remove_file("second.xlsx");
        entry(QStringLiteral("second.xlsx"))->trigger();  // loads as Load Sheet File does
        // first.xlsx is still loaded although its file is gone from disk; the list of loaded files
        // does not follow deletions there.
        QCOMPARE(program_->app->loaded_files.names(),
                 (std::vector<std::string>{"first.xlsx", "second.xlsx"}));
        QCOMPARE(program_->log_lines().last(), QStringLiteral("ファイル読み込み成功: second.xlsx"));

        entry(QStringLiteral("履歴をクリア"))->trigger();
        QVERIFY(kept().isEmpty());
        // The cleared menu shows a placeholder, which must not be clickable.
        QVERIFY(!entry(QStringLiteral("(なし)"))->isEnabled());
    }

    // Two files of one name in two folders show their folders; a name met once shows alone.
    void filesOfOneNameShowTheirFolders() {
        program_->start();
        QVERIFY(QDir(program_->dir.path()).mkpath("a") && QDir(program_->dir.path()).mkpath("b"));
        const QString in_a = program_->copy_sample("a/song.xlsx");
        const QString in_b = program_->copy_sample("b/song.xlsx");
        const QString other = program_->copy_sample("other.xlsx");
        load(in_a);
        load(in_b);
        load(other);
        // Builds the label expected for a shared name: the file name, an em dash with two spaces
        // on either side, and the folder. For a/song.xlsx that is "song.xlsx  —  " followed by the
        // full path of folder a.
        const auto shown = [](const QString& path) {
            return QFileInfo(path).fileName() + QStringLiteral("  \u2014  ") +
                   QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        };
        QVERIFY(entry(shown(in_a)) != nullptr);
        QVERIFY(entry(shown(in_b)) != nullptr);
        QVERIFY(entry(QStringLiteral("other.xlsx")) != nullptr);
    }

    void theListIsRememberedAndFollowsTheLanguage() {
        program_->start();
        const QString path = program_->copy_sample("kept.xlsx");
        load(path);
        program_->app->switch_lang();
        QCOMPARE(program_->app->recent_menu()->text(), QStringLiteral("Recent"));
        QVERIFY(entry(QStringLiteral("Clear List")) != nullptr);
        // The program is closed and built again, so the path can only come from the stored
        // settings.
        program_->restart();
        QCOMPARE(kept(), QStringList{path});
        QVERIFY(entry(QStringLiteral("kept.xlsx")) != nullptr);
    }

    void loadSheetFileStaysWhereItWas() {
        program_->start();
        MainWindow* root = program_->app->root();
        // Positions are final only once the window is shown and laid out, so the geometry is read
        // after that.
        QVERIFY(QTest::qWaitForWindowExposed(root));
        RecentMenu* recent = program_->app->recent_menu();
        // Centred as before, the rows below as high as before, the button on its right.
        QCOMPARE(root->btn_load->x(), (root->width() - root->btn_load->width()) / 2);
        // The distance from the load row to the next one is compared with that of two rows further
        // down; a recent button taller than its neighbour would stretch the first.
        QCOMPARE(root->btn_import_midi->y() - root->btn_load->y(),
                 root->btn_reload_conf->y() - root->btn_play_win->y());
        QVERIFY(recent->x() > root->btn_load->geometry().right());
        QVERIFY(recent->geometry().right() < root->width());
        QVERIFY(recent->height() <= root->btn_load->height());
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::RecentMenuTest)
#include "recent_menu_test.moc"
