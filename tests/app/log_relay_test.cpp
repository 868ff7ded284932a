/*
 * Checks that the log keeps no more than its bound of lines, dropping the oldest, and that a saved
 * log says when lines are gone. The tests start the program with a bound of five, clear what
 * start-up logged, write numbered lines and compare both the log area and the saved file.
 */
#include "app/log_relay.h"

#include <QtTest>
#include <thread>

#include "app_fixture.h"

namespace sorvane::app {

using test::AppFixture;

class LogRelayTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

    // Queues the path before `save_log` asks for it, then reads the file back. If it cannot be
    // opened the result is empty, which fails the comparisons below.
    QString save() {
        const QString path = program_->dir.filePath("saved.txt");
        program_->dialogs->answers.push_back(path);
        program_->app->save_log();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }

  private slots:
    void init() { program_ = std::make_unique<AppFixture>(); }
    void cleanup() { program_.reset(); }

    void theLogKeepsTwoHundredThousandLines() {
        program_->start();
        QCOMPARE(program_->app->root()->log_area->maximumBlockCount(), LOG_LINE_LIMIT + 1);
    }

    void theOldestLinesGoAndTheSavedLogSaysSo_data() {
        QTest::addColumn<bool>("from_worker");
        QTest::newRow("UI thread") << false;
        QTest::newRow("worker") << true;
    }

    void theOldestLinesGoAndTheSavedLogSaysSo() {
        QFETCH(bool, from_worker);
        program_->start(5);
        SorvaneApp& app = *program_->app;
        // Start-up lines would otherwise count toward the five and could set off dropping early.
        app.clear_log();
        const auto write = [&app] {
            for (int at = 0; at < 8; ++at) {
                app.log("line " + std::to_string(at));
            }
        };
        if (from_worker) {
            std::thread(write).join();
            app.log("line 8");
        } else {
            write();
            app.log("line 8");
        }
        QCOMPARE(program_->log_lines(),
                 (QStringList{"line 4", "line 5", "line 6", "line 7", "line 8"}));
        QCOMPARE(save(), QStringLiteral("(古いログ行は省略されました)\nline 4\nline 5\nline 6\n"
                                        "line 7\nline 8"));

        // The notice follows the language at the time of saving, not the one in force when the
        // lines were dropped.
        app.switch_lang();
        QVERIFY(save().startsWith("(Older log lines were dropped)\n"));

        app.clear_log();  // a cleared log has dropped nothing
        app.log("fresh");
        QCOMPARE(save(), QStringLiteral("fresh"));
    }

    void aLogWithinItsBoundIsSavedWhole() {
        program_->start(5);
        program_->app->clear_log();
        // Exactly five lines fill the bound without passing it, so no notice may appear.
        for (int at = 0; at < 5; ++at) {
            program_->app->log("line " + std::to_string(at));
        }
        QCOMPARE(program_->log_lines().size(), 5);
        QCOMPARE(save(), QStringLiteral("line 0\nline 1\nline 2\nline 3\nline 4"));
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::LogRelayTest)
#include "log_relay_test.moc"
