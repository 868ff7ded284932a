// How quickly the program comes up: from constructing the application, as the program's
// entry point does, to the first paint of the main window (offscreen platform); and how
// long the sample score takes to load. Each figure is the wall time the benchmark reports.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <chrono>
#include <memory>
#include <optional>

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

void BM_StartToMainWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = Clock::now();
        int argc = 1;
        char name[] = "sorvane";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        auto root = std::make_unique<sorvane::app::MainWindow>();
        FirstPaint first_paint;
        root->installEventFilter(&first_paint);
        sorvane::app::SorvaneApp app(std::move(root), sorvane::app::program_seams());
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
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleScore)->Unit(benchmark::kMillisecond);

}  // namespace
