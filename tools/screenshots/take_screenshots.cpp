// sorvane-screenshots: builds the program's real windows on the offscreen platform, walks
// through Load Sheet File → Auto Playback → Play with the sample score, and saves a
// picture of each step.
//
//   sorvane-screenshots EXAMPLES_DIR OUTPUT_DIR
//
// EXAMPLES_DIR holds sorvane.conf and ode_to_joy.xlsx; the pictures are main_window.png,
// playback_window.png and played.png.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/file_dialogs.h"
#include "app/sorvane_app.h"
#include "playback_window/playback_window.h"

namespace {

using namespace sorvane;

// Answers the open dialog with one path, as a person choosing the sample would.
class ChosenFile final : public app::FileDialogs {
  public:
    explicit ChosenFile(QString path) : path_(std::move(path)) {}
    std::optional<QString> open_file(QWidget*, const app::OpenFileRequest&) override {
        return path_;
    }
    std::optional<QString> save_file(QWidget*, const app::SaveFileRequest&) override {
        return std::nullopt;
    }

  private:
    QString path_;
};

void select(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        throw std::runtime_error("not listed: " + text.toStdString());
    }
    list->setCurrentItem(found.front());
}

void save(QWidget* window, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!window->grab().save(path)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    std::printf("%s\n", qPrintable(path));
}

// Lets the event loop run until `done` or a few seconds have passed.
template <typename Done>
void settle(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
}

int take(const QDir& examples, const QDir& output) {
    QTemporaryDir program_dir;
    QFile::copy(examples.filePath("sorvane.conf"),
                QDir(program_dir.path()).filePath("sorvane.conf"));
    app::AppSeams seams{std::filesystem::path(program_dir.path().toStdU16String()),
                        std::make_shared<ChosenFile>(examples.filePath("ode_to_joy.xlsx")), [] {}};
    app::SorvaneApp program(std::make_unique<app::MainWindow>(), std::move(seams));
    program.root()->move(0, 0);
    program.root()->show();

    program.root()->btn_load->click();
    settle([] { return false; });
    save(program.root(), output, "main_window.png");

    program.root()->btn_play_win->click();
    auto* window = qobject_cast<playback::PlaybackWindow*>(program.selection_window.data());
    select(window->file_list, "ode_to_joy.xlsx");
    select(window->sheet_list, "Ode to Joy");
    settle([] { return false; });
    save(window, output, "playback_window.png");

    // Without a MIDI device the whole piece goes to the log at once.
    window->sw_btn_play->click();
    settle([&program] { return !program.is_playing(); });
    save(program.root(), output, "played.png");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sorvane-screenshots EXAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    try {
        // The program makes its own folder the working directory: the paths go absolute first.
        return take(QDir(QDir(argv[1]).absolutePath()), QDir(QDir(argv[2]).absolutePath()));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Error: %s\n", failure.what());
        return 1;
    }
}
