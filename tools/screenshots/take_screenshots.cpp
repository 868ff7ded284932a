// sorvane-screenshots: builds the program's real windows on the offscreen platform, walks
// through Load Sheet File → Auto Playback → Play with the sample score, and saves a
// picture of each step; then plays it in time, practises it, and checks a copy with typos.
//
//   sorvane-screenshots EXAMPLES_DIR OUTPUT_DIR TYPO_WORKBOOK
//
// EXAMPLES_DIR holds sorvane.conf and ode_to_joy.xlsx; TYPO_WORKBOOK is a copy of the
// sample with mistakes in it. The pictures are main_window.png, playback_window.png,
// played.png, playing.png, practising.png, score_view.png, checker.png and
// file_dialog_jp.png.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <tuple>

#include "app/sorvane_app.h"
#include "playback_window/check_dialog.h"
#include "playback_window/mute_panel.h"
#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/score_view.h"
#include "playback_window/score_window.h"
#include "widgets/file_dialogs.h"

namespace {

using namespace sorvane;

// Answers each open dialog with the next path, as a person choosing files would.
class ChosenFiles final : public widgets::FileDialogs {
  public:
    explicit ChosenFiles(QStringList paths) : paths_(std::move(paths)) {}
    std::optional<QString> open_file(QWidget*, const widgets::OpenFileRequest&) override {
        if (paths_.isEmpty()) {
            return std::nullopt;
        }
        return paths_.takeFirst();
    }
    std::optional<QString> save_file(QWidget*, const widgets::SaveFileRequest&) override {
        return std::nullopt;
    }

  private:
    QStringList paths_;
};

// An output that keeps time like a synthesizer but makes no sound: the pictures of a run
// in progress need a run that waits out its steps, and a screenshot needs no sound card.
class SilentPort final : public midi::MidiPort {
  public:
    void write_short(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void close() noexcept override {}
};

class SilentSynth final : public midi::OutputBackend {
  public:
    std::vector<midi::OutputInfo> list_outputs() const override {
        return {{"synth", "Built-in synthesizer"}};
    }
    std::unique_ptr<midi::MidiPort> open(const std::string&) override {
        return std::make_unique<SilentPort>();
    }
};

// The program in a folder of its own with the examples' row map; Load Sheet File answers
// with `chosen`.
struct PictureProgram {
    PictureProgram(const QDir& examples, const QStringList& chosen,
                   std::unique_ptr<midi::OutputBackend> synth = nullptr) {
        QFile::copy(examples.filePath("sorvane.conf"),
                    QDir(folder.path()).filePath("sorvane.conf"));
        app::AppSeams seams{std::filesystem::path(folder.path().toStdU16String()),
                            std::make_shared<ChosenFiles>(chosen), [] {}};
        app = std::make_unique<app::SorvaneApp>(std::make_unique<app::MainWindow>(),
                                                std::move(seams), std::move(synth));
    }

    QTemporaryDir folder;
    std::unique_ptr<app::SorvaneApp> app;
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
void settle(Done done, int at_most_ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < at_most_ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
}

// Shows the main window, loads the chosen files and opens the playback window with the
// sample chosen.
playback::PlaybackWindow* open_the_sample(app::SorvaneApp& program) {
    program.root()->show();
    settle([&program] { return program.midi_out().is_open(); });
    program.root()->btn_load->click();
    program.root()->btn_play_win->click();
    auto* window = qobject_cast<playback::PlaybackWindow*>(program.selection_window.data());
    select(window->file_list, "ode_to_joy.xlsx");
    select(window->sheet_list, "Ode to Joy");
    return window;
}

// Plays the chosen sheet in time for a while and takes a picture of the playback window
// during the run, then stops it.
void picture_while_playing(app::SorvaneApp& program, playback::PlaybackWindow* window,
                           const QDir& output, const QString& name) {
    window->sw_btn_play->click();
    settle([] { return false; }, 4000);
    save(window, output, name);
    window->sw_btn_stop->click();
    settle([&program] { return !program.is_playing(); });
}

// Sends the mouse over the score view as a person drags over measures.
void drag_over_measures(playback::ScoreView* view, std::size_t from, std::size_t to) {
    const auto& measures = view->roll()->piece().measures;
    const playback::RollGeometry g = view->roll_geometry();
    const auto point = [&](std::size_t index) {
        const auto& measure = measures[index];
        return QPointF(g.x_of(measure.steps_before + measure.steps / 2.0), g.area.top() + 8);
    };
    QWidget* viewport = view->viewport();
    for (const auto& [type, at, buttons] :
         {std::tuple{QEvent::MouseButtonPress, point(from), Qt::LeftButton},
          std::tuple{QEvent::MouseMove, point(to), Qt::LeftButton},
          std::tuple{QEvent::MouseButtonRelease, point(to), Qt::NoButton}}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// The score view while the loop dragged over measures 5 to 8 plays.
void picture_of_score_view(app::SorvaneApp& program, playback::PlaybackWindow* window,
                           const QDir& output) {
    window->sw_btn_score->click();
    playback::ScoreWindow* score = window->score_window;
    score->resize(1000, 320);
    settle([score] { return score->view->roll() != nullptr; });
    score->view->fit_piece();
    drag_over_measures(score->view, 4, 7);
    window->sw_btn_play->click();
    settle([] { return false; }, 5000);
    save(score, output, "score_view.png");
    window->sw_btn_stop->click();
    settle([&program] { return !program.is_playing(); });
}

void take_in_time(const QDir& examples, const QDir& output, const QString& typos) {
    PictureProgram picture(examples, {examples.filePath("ode_to_joy.xlsx"), typos},
                           std::make_unique<SilentSynth>());
    app::SorvaneApp& program = *picture.app;
    program.root()->move(0, 0);
    auto* window = open_the_sample(program);
    picture_while_playing(program, window, output, "playing.png");

    // The left hand muted, measures 5 to 8 again and again at 80 %.
    window->mute_panel->left_hand->click();
    window->start_msr_v->setText("5");
    window->practice_panel->loop_to_v->setText("8");
    window->speed_v->setText("0.8");
    picture_while_playing(program, window, output, "practising.png");
    window->mute_panel->left_hand->click();
    window->speed_v->setText("1");
    picture_of_score_view(program, window, output);

    program.root()->btn_load->click();
    window->sw_btn_refresh->click();
    select(window->file_list, QFileInfo(typos).fileName());
    select(window->sheet_list, "Ode to Joy");
    window->sw_btn_check->click();
    auto* checker = window->findChild<playback::CheckDialog*>();
    if (checker == nullptr) {
        throw std::runtime_error("the checker did not open");
    }
    // The check runs in the background: its picture shows the findings.
    settle([checker] { return !checker->checking(); });
    checker->show_finding(2);
    settle([] { return false; }, 500);
    save(checker, output, "checker.png");

    // Qt's own dialogs speak the interface's language too.
    QFileDialog dialog(program.root(), QString(), examples.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    settle([] { return false; }, 500);
    save(&dialog, output, "file_dialog_jp.png");
}

int take(const QDir& examples, const QDir& output) {
    PictureProgram picture(examples, {examples.filePath("ode_to_joy.xlsx")});
    app::SorvaneApp& program = *picture.app;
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

// The screen with `windows` on it where they stand, the later over the earlier, on a plain
// desktop (the offscreen platform paints no desktop of its own).
QPixmap screen_picture(std::initializer_list<QWidget*> windows) {
    QPixmap screen(QGuiApplication::primaryScreen()->size());
    screen.fill(QColor(0x3c, 0x46, 0x5a));
    QPainter painter(&screen);
    for (QWidget* window : windows) {
        painter.drawPixmap(window->pos(), window->grab());
    }
    return screen;
}

// The whole screen as a new user sees it: both windows where the program places them,
// the left hand muted and measures 5 to 8 looping, in Japanese and then in English.
void take_screen(const QDir& examples, const QDir& output, const QString& name) {
    PictureProgram picture(examples, {examples.filePath("ode_to_joy.xlsx")},
                           std::make_unique<SilentSynth>());
    app::SorvaneApp& program = *picture.app;
    auto* window = open_the_sample(program);
    window->mute_panel->left_hand->click();
    window->start_msr_v->setText("5");
    window->practice_panel->loop_to_v->setText("8");
    window->speed_v->setText("1.5");
    window->sw_btn_play->click();
    for (const char* lang : {"jp", "en"}) {
        // Into the loop's second pass, so that the panel shows it.
        settle([] { return false; }, 7000);
        const QString path = output.filePath(name + "_" + lang + ".png");
        if (!screen_picture({program.root(), window}).save(path)) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        std::printf("%s\n", qPrintable(path));
        program.switch_lang();
    }
    window->sw_btn_stop->click();
    settle([&program] { return !program.is_playing(); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--screen")) {
        // The screen's size comes from the platform (the offscreen platform's configfile).
        QApplication application(argc, argv);
        try {
            take_screen(QDir(QDir(argv[3]).absolutePath()), QDir(QDir(argv[4]).absolutePath()),
                        QString::fromLocal8Bit(argv[2]));
            return 0;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "Error: %s\n", failure.what());
            return 1;
        }
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: sorvane-screenshots EXAMPLES_DIR OUTPUT_DIR TYPO_WORKBOOK\n"
                     "       sorvane-screenshots --screen NAME EXAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    try {
        // The program makes its own folder the working directory: the paths go absolute first.
        const QDir examples(QDir(argv[1]).absolutePath());
        const QDir output(QDir(argv[2]).absolutePath());
        const QString typos = QFileInfo(argv[3]).absoluteFilePath();
        const int status = take(examples, output);
        take_in_time(examples, output, typos);
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Error: %s\n", failure.what());
        return 1;
    }
}
