// What the score view costs with a long piece: laying out the note list of 10,000 measures
// for the roll (done off the UI thread), and painting a screenful of it (on the UI thread,
// at each scroll and playhead step), at a readable zoom and with the whole piece in view.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "performance/piece_roll.h"
#include "playback_window/roll_painter.h"

namespace {

using namespace sorvane;

constexpr int MEASURES = 10000;
constexpr int STEPS = 16;
constexpr QSize VIEW(1100, 300);

void ensure_application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// A melody of sixteenths, a chord each beat and a bass each measure: 36 notes a measure.
std::shared_ptr<const performance::PieceNotes> long_piece() {
    auto piece = std::make_shared<performance::PieceNotes>();
    for (int m = 0; m < MEASURES; ++m) {
        performance::PlayedMeasure measure;
        measure.measure = m + 1;
        measure.steps = STEPS;
        measure.steps_before = static_cast<std::int64_t>(m) * STEPS;
        piece->measures.push_back(measure);
        const std::int64_t first = measure.steps_before;
        for (int step = 0; step < STEPS; ++step) {
            performance::PieceNote note;
            note.pitch = 72 + (m + step) % 12;
            note.on_step = first + step;
            note.off_step = note.on_step + 1;
            piece->notes.push_back(note);
        }
        for (int beat = 0; beat < 4; ++beat) {
            for (const int pitch : {55, 60, 64, 67}) {
                performance::PieceNote note;
                note.track = 1;
                note.pitch = pitch;
                note.on_step = first + beat * 4;
                note.off_step = note.on_step + 4;
                piece->notes.push_back(note);
            }
        }
        performance::PieceNote bass;
        bass.track = 10;
        bass.pitch = 36 + m % 7;
        bass.on_step = first;
        bass.off_step = first + STEPS;
        piece->notes.push_back(bass);
    }
    return piece;
}

void BM_RollLayout(benchmark::State& state) {
    const auto piece = long_piece();
    for (auto _ : state) {
        const performance::PieceRoll roll(piece);
        benchmark::DoNotOptimize(roll.steps());
    }
    state.counters["notes"] = static_cast<double>(piece->notes.size());
}
BENCHMARK(BM_RollLayout)->Unit(benchmark::kMillisecond);

// One paint of the view: at 12 pixels a step in the middle of the piece (arg 0), or with
// all 160,000 steps in view (arg 1).
void BM_RollPaint(benchmark::State& state) {
    ensure_application();
    const performance::PieceRoll roll(long_piece());
    QImage image(VIEW, QImage::Format_ARGB32_Premultiplied);
    playback::RollScene scene;
    scene.roll = &roll;
    scene.geometry.area = QRect(QPoint(0, 0), VIEW);
    scene.geometry.lowest = roll.lowest_pitch() - 2;
    scene.geometry.highest = roll.highest_pitch() + 2;
    const bool whole = state.range(0) == 1;
    scene.geometry.step_width =
        whole ? static_cast<double>(scene.geometry.roll_width()) / static_cast<double>(roll.steps())
              : 12.0;
    scene.geometry.scroll = whole ? 0 : static_cast<int>(roll.steps() / 2 * 12);
    scene.playhead = roll.steps() / 2 + 5;
    for (auto _ : state) {
        QPainter painter(&image);
        playback::paint_roll(painter, scene);
    }
}
BENCHMARK(BM_RollPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
