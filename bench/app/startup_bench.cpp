// How quickly the program comes up: from constructing the application, as the program's
// entry point does, to the first paint of the main window (offscreen platform), with the
// user's settings file or with a hostile one (50 MB of text, the longest recent-files list
// the size limit lets through, a FIFO); and how long the sample score takes to load. Each
// figure is the wall time the benchmark reports.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/sorvane_app.h"
#include "xlsx/workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the window it watches first paints.
class FirstPaint final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }
    std::optional<Clock::time_point> painted;
};

// The settings file a start reads: 0 the user's, 1 50 MB of text, 2 a recent-files list
// just within the size limit (about 50,000 entries), 3 a FIFO nobody writes.
QString settings_file(int kind, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Sorvane.ini"));
    if (kind == 0) {
        return sorvane::app::AppSettings::user_file();
    }
    if (kind == 3) {
        mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    if (kind == 1) {
        file.write(QByteArray("[playback]\nspeed=2\n").leftJustified(50 << 20, ' '));
    } else {
        QByteArray recent("[recent]\nfiles=");
        while (recent.size() < static_cast<qsizetype>(sorvane::app::SETTINGS_SIZE_LIMIT) - 16) {
            recent += "/s/a.xlsx, ";
        }
        file.write(recent + "\n");
    }
    return path;
}

void BM_StartToMainWindowShown(benchmark::State& state) {
    QTemporaryDir dir;
    const QString settings = settings_file(static_cast<int>(state.range(0)), dir);
    for (auto _ : state) {
        const auto started = Clock::now();
        int argc = 1;
        char name[] = "sorvane";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        auto root = std::make_unique<sorvane::app::MainWindow>();
        FirstPaint first_paint;
        root->installEventFilter(&first_paint);
        auto seams = sorvane::app::program_seams();
        seams.settings_file = settings;
        sorvane::app::SorvaneApp app(std::move(root), std::move(seams));
        app.root()->show();
        QElapsedTimer waited;
        waited.start();
        while (!first_paint.painted && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const auto shown = first_paint.painted.value_or(Clock::now());
        state.SetIterationTime(std::chrono::duration<double>(shown - started).count());
        state.counters["painted"] = first_paint.painted ? 1.0 : 0.0;
    }
}

void BM_LoadSampleScore(benchmark::State& state) {
    for (auto _ : state) {
        const auto workbook = sorvane::xlsx::Workbook::open(SORVANE_SAMPLE_SCORE);
        benchmark::DoNotOptimize(workbook->sheet("Ode to Joy"));
    }
}

// The first start pays what a process pays once (fonts, the platform): measured alone.
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Iterations(1)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleScore)->Unit(benchmark::kMillisecond);

}  // namespace
