#include <QApplication>
#include <QDir>
#include <memory>

#include "app/builtin_synth.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/sorvane_app.h"
#include "performance/thread_priority.h"

int main(int argc, char** argv) {
    // Before any thread starts, so that every run's thread finds the limit it may ask within.
    sorvane::performance::raise_realtime_limit();
    // Qt takes its own options; the rest names workbooks to load, as "Open with" passes
    // them. They are made absolute before the program directory becomes the working one.
    QApplication application(argc, argv);
    const QStringList files =
        sorvane::app::files_to_open(QCoreApplication::arguments(), QDir::current());

    auto root = std::make_unique<sorvane::app::MainWindow>();
    sorvane::app::SorvaneApp app(std::move(root), sorvane::app::program_seams(),
                                 sorvane::app::builtin_synth_backend());
    app.set_audio_renderer(sorvane::app::builtin_audio_renderer);
    app.root()->set_close_handler([&app] { app.on_closing(); });
    app.root()->show();
    app.open_files(files);
    return application.exec();
}
