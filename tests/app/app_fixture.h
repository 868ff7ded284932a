#pragma once

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/sorvane_app.h"
#include "fake_file_dialogs.h"
#include "fake_portmidi.h"

// The program over a settings file that outlives it, so that a test can end the program
// and start it again over what it remembered.
namespace sorvane::app::test {

inline const QString SAMPLE_SCORE = QStringLiteral(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");

class AppFixture {
  public:
    AppFixture() { QVERIFY(dir.isValid()); }

    // Starts the program; `log_line_limit` bounds its log area.
    void start(int log_line_limit = LOG_LINE_LIMIT) {
        app.reset();
        fake_portmidi::reset();
        dialogs = std::make_shared<FakeFileDialogs>();
        AppSeams seams{std::filesystem::path(dir.path().toStdU16String()),
                       dialogs,
                       [] {},
                       {},
                       settings_file()};
        seams.log_line_limit = log_line_limit;
        app = std::make_unique<SorvaneApp>(std::make_unique<MainWindow>(), std::move(seams));
        app->root()->show();
    }

    // Closes the program as its Close button does, then starts it again.
    void restart() {
        app->on_closing();
        start();
    }

    QString settings_file() const { return dir.filePath(QStringLiteral("settings/Sorvane.ini")); }

    // A copy of the sample score under `name` in the test's folder.
    QString copy_sample(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(SAMPLE_SCORE, path)) {
            qFatal("cannot copy the sample score");
        }
        return path;
    }

    QStringList log_lines() const {
        QStringList lines = app->root()->log_area->toPlainText().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    // Makes `window` the active window, as a click on it does, so that its keys reach it.
    static bool activate(QWidget* window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeFileDialogs> dialogs;
    std::unique_ptr<SorvaneApp> app;
};

}  // namespace sorvane::app::test
