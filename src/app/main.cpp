#include <QApplication>
#include <memory>

#include "app/builtin_synth.h"
#include "app/main_window.h"
#include "app/sorvane_app.h"

int main(int argc, char** argv) {
    // The program takes no command line: Qt gets the program name alone.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);

    auto root = std::make_unique<sorvane::app::MainWindow>();
    sorvane::app::SorvaneApp app(std::move(root), sorvane::app::program_seams(),
                                 sorvane::app::builtin_synth_backend());
    app.root()->set_close_handler([&app] { app.on_closing(); });
    app.root()->show();
    return application.exec();
}
