// A whole sheet without an output: how many columns per second a run resolves and logs.

#include <benchmark/benchmark.h>

#include "dense_score.h"

namespace {

using namespace sorvane;

// Plays a generated score of 20,000 columns through a whole run with an output that is never
// opened, at 8 and at 20 voices. The host only adds up the length of the logged lines, so storing
// or printing them costs nothing here. Host, clock, control and output are new in each iteration,
// so no run starts from another's state.
class CountingHost final : public performance::RunHost {
  public:
    void log(std::string line) override { bytes += line.size(); }
    std::string text(std::string_view key) override { return std::string(key); }
    std::size_t bytes = 0;
};

void BM_WholeSheetWithoutOutput(benchmark::State& state) {
    // Keep this a multiple of 4: dense_score builds whole measures of four columns, and the rates
    // below count every step.
    const int steps = 20000;
    const auto ws = bench::dense_score(steps, static_cast<int>(state.range(0)), "16");
    const auto row_map = testing::sample_row_map();
    for (auto _ : state) {
        CountingHost host;
        performance::VirtualClock clock;
        performance::RunControl control;
        midi::MidiOutput no_output;
        performance::RunEnvironment environment{host, no_output, clock, control,
                                                no_output.is_open()};
        performance::execute_logic(ws, row_map, {1.0, "Piano", 1, 0, 80}, environment);
        benchmark::DoNotOptimize(host.bytes);
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["columns_per_second"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WholeSheetWithoutOutput)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
