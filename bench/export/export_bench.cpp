// The sample score exported to a Standard MIDI File: how many times faster than the music
// itself the export runs, capture and writing aside included.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "export/performance_export.h"
#include "performance/performance_length.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "score/row_map_file.h"
#include "xlsx/workbook.h"

namespace {

using namespace sorvane;

class QuietHost final : public performance::RunHost {
  public:
    void log(std::string /*line*/) override {}
    std::string text(std::string_view key) override { return std::string(key); }
};

void BM_ExportSampleToMidi(benchmark::State& state) {
    const auto workbook = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
    const auto sheet = workbook->sheet("Ode to Joy");
    const auto row_map =
        score::read_row_map_file(SORVANE_EXAMPLES_DIR "/sorvane.conf").maps.offsets;
    const auto target = std::filesystem::temp_directory_path() / "sorvane_export_bench.mid";
    const performance::RunSettings settings{1.0, "Piano", 1, 0, 80};
    QuietHost host;
    for (auto _ : state) {
        performance::RunControl control;
        const auto outcome =
            exporting::export_midi_file({*sheet, row_map, settings}, target, host, control);
        if (outcome.status != exporting::ExportOutcome::Status::written) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
    }
    std::filesystem::remove(target);
    // Seconds of music per second of export, by the clock on the wall: the sync to the
    // disk is part of it.
    performance::RunControl unstopped;
    const auto length = performance::measure_performance(*sheet, row_map, settings, unstopped);
    state.counters["x_realtime"] =
        benchmark::Counter(std::chrono::duration<double>(length.total).count(),
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportSampleToMidi)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
