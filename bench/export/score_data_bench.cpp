// What a long piece costs the score view and the notation export: the note list and the
// roll's indexes that the view draws from (made off the UI thread), and the MusicXML of
// the same piece, for a sheet of 1,000 measures.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "export/musicxml_export.h"
#include "musicxml/score_partwise.h"
#include "performance/piece_notes.h"
#include "performance/piece_roll.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "score_fixture.h"

namespace {

using namespace sorvane;

constexpr int MEASURES = 1000;
constexpr int PER_SECTION = 100;
constexpr int WIDTH = 8;  // eighth notes, a 4/4 measure

// A melody of eighths and held quarters, a chord each half measure, a bass held through
// the measure, and a key change every fifty measures: about 15 notes a measure.
xlsx::Worksheet long_piece() {
    static constexpr const char* degrees[] = {"1", "2", "3", "4", "5", "6", "7"};
    static constexpr const char* keys[] = {"1", "5", "2", "4", "t"};
    testing::ScoreSheet sheet(MEASURES / PER_SECTION);
    sheet.tempo("8", "4=120");
    for (int s = 0; s < MEASURES / PER_SECTION; ++s) {
        sheet.measures(PER_SECTION, 2, WIDTH, s, s * PER_SECTION + 1);
        for (int m = 0; m < PER_SECTION; ++m) {
            const int first = 2 + m * WIDTH;
            const int measure = s * PER_SECTION + m;
            if (measure % 50 == 0) {
                sheet.row(testing::KEY_AB, first, keys[(measure / 50) % 5], s);
            }
            for (int step = 0; step < WIDTH; ++step) {
                const bool held = step % 4 == 3;
                sheet.right(1, first + step, held ? "-" : degrees[(measure + step) % 7], s);
            }
            for (int half = 0; half < 2; ++half) {
                const int col = first + half * 4;
                sheet.right(2, col, "-3", s).right(3, col, "-5", s);
                sheet.right(2, col + 1, "-", s).right(3, col + 1, "-", s);
            }
            sheet.left(1, first, "-1", s);
            for (int step = 1; step < WIDTH; ++step) {
                sheet.left(1, first + step, "-", s);
            }
        }
    }
    return sheet.build();
}

const performance::RunSettings SETTINGS{1.0, "Piano", 1, 0, 80};

// The survey's work for the view: the note list, then the roll's indexes.
void BM_ScoreViewData(benchmark::State& state) {
    const auto ws = long_piece();
    const auto row_map = testing::sample_row_map();
    std::size_t notes = 0;
    for (auto _ : state) {
        performance::RunControl control;
        const performance::PieceRoll roll(std::make_shared<const performance::PieceNotes>(
            performance::piece_notes(ws, row_map, SETTINGS, control)));
        notes = roll.piece().notes.size();
        benchmark::DoNotOptimize(roll.steps());
    }
    state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_ScoreViewData)->Unit(benchmark::kMillisecond);

// The notation alone, from a listed piece into memory.
void BM_MusicXmlWriting(benchmark::State& state) {
    const auto ws = long_piece();
    performance::RunControl control;
    const auto piece = performance::piece_notes(ws, testing::sample_row_map(), SETTINGS, control);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        musicxml::write_score_partwise(out, piece, {"Long", 0.125, 120.0, 0});
        bytes = out.str().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MusicXmlWriting)->Unit(benchmark::kMillisecond);

// Export MusicXML… whole: the run, the notation and the file written aside.
void BM_MusicXmlExport(benchmark::State& state) {
    const auto ws = long_piece();
    const auto row_map = testing::sample_row_map();
    const auto target = std::filesystem::temp_directory_path() / "sorvane_bench.musicxml";
    performance::UnreadRunHost host;
    for (auto _ : state) {
        performance::RunControl control;
        const auto outcome =
            exporting::export_musicxml_file({ws, row_map, SETTINGS}, "Long", target, host, control);
        if (outcome.status != exporting::ExportOutcome::Status::written) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
    }
    std::filesystem::remove(target);
}
BENCHMARK(BM_MusicXmlExport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
