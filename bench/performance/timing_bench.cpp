// Steadiness and cost of time: play 640 steps of 8 or 20 notes with the real clock into a
// recording output and measure each step's onset against its ideal time, and the processor
// time the process spent over the run (user and system, as a share of one core), for the
// scheduled timing of the run and for plain sleep-a-step timing side by side.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <algorithm>
#include <ctime>
#include <thread>

#include "dense_score.h"
#include "notation/column_resolver.h"
#include "notation/pitch_tables.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"

namespace {

using namespace sorvane;
using namespace std::chrono_literals;

constexpr int steps = 640;

class SilentHost final : public performance::RunHost {
  public:
    void log(std::string) override {}
    std::string text(std::string_view key) override { return std::string(key); }
};

// Processor time of the whole process, user and system, against wall time.
class CpuShare {
  public:
    double of_one_core() const {
        const double wall = std::chrono::duration<double>(clock::now() - wall_start_).count();
        return wall > 0.0 ? (process_seconds() - cpu_start_) / wall : 0.0;
    }

  private:
    using clock = std::chrono::steady_clock;
    static double process_seconds() {
        timespec spent{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
        return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
    }
    double cpu_start_ = process_seconds();
    clock::time_point wall_start_ = clock::now();
};

// The first Note On of each step marks its onset: every column of the score strikes, and
// each strikes after the same gap whatever came before it.
std::vector<double> onsets(const std::vector<testing::SentMessage>& sent) {
    std::vector<double> times;
    bool previous_was_note_on = false;
    for (const auto& message : sent) {
        const bool note_on = (message.status & 0xF0) == 0x90;
        if (note_on && !previous_was_note_on) {
            times.push_back(std::chrono::duration<double>(message.at).count());
        }
        previous_was_note_on = note_on;
    }
    return times;
}

void report(benchmark::State& state, const std::vector<double>& onset, double step,
            const CpuShare& cpu) {
    state.counters["cpu_percent"] = cpu.of_one_core() * 100.0;
    std::vector<double> errors;
    for (std::size_t k = 0; k < onset.size(); ++k) {
        errors.push_back(std::abs(onset[k] - (onset[0] + static_cast<double>(k) * step)) * 1e3);
    }
    const double drift = errors.empty() ? 0.0 : errors.back();
    std::sort(errors.begin(), errors.end());
    auto percentile = [&](double p) {
        return errors.empty() ? 0.0 : errors[static_cast<std::size_t>(p * (errors.size() - 1))];
    };
    state.counters["steps"] = static_cast<double>(onset.size());
    state.counters["drift_ms"] = drift;
    state.counters["jitter_p50_ms"] = percentile(0.50);
    state.counters["jitter_p99_ms"] = percentile(0.99);
    state.counters["jitter_max_ms"] = errors.empty() ? 0.0 : errors.back();
}

double step_of(const xlsx::Worksheet& ws) {
    const auto sections = score::find_sections(ws, testing::sample_row_map());
    return score::step_duration(ws, sections.front(), 1.0);
}

// Each run has a thread of its own, as in the program, so that the scheduling one run's
// thread was given does not carry over to the next.
void BM_ScheduledTiming(benchmark::State& state, std::string_view step_value, int voices,
                        performance::SteadyClock::Priority priority) {
    const auto ws = bench::dense_score(steps, voices, step_value);
    for (auto _ : state) {
        const CpuShare cpu;
        testing::TestRun run(testing::Output::recording,
                             std::make_unique<performance::SteadyClock>(priority));
        bool realtime = false;
        std::thread([&] {
            SilentHost host;
            performance::RunEnvironment environment{host, run.midi_out, *run.clock, run.control,
                                                    run.midi_out.is_open()};
            performance::execute_logic(ws, testing::sample_row_map(), run.settings, environment);
            realtime = sched_getscheduler(0) == SCHED_FIFO;
        }).join();
        report(state, onsets(run.sent), step_of(ws), cpu);
        state.counters["realtime_thread"] = realtime ? 1.0 : 0.0;
    }
}

// The same piece as the run would sound with a plain sleep after each step: resolve the
// column, send its note-offs and its note-ons after 1 ms each, then sleep a whole step.
void BM_SleepAStepTiming(benchmark::State& state, std::string_view step_value, int voices) {
    const auto ws = bench::dense_score(steps, voices, step_value);
    const auto sections = score::find_sections(ws, testing::sample_row_map());
    const double step = step_of(ws);
    for (auto _ : state) {
        const CpuShare cpu;
        testing::TestRun run(testing::Output::recording,
                             std::make_unique<performance::SteadyClock>());
        notation::NotationState notes;
        for (const auto& section : sections) {
            const auto columns = score::measure_columns(ws, section.msr_row);
            for (std::int64_t col = columns.front(); col < columns.back() + 4; ++col) {
                const auto resolved = notation::resolve_column(
                    ws, section, col, notation::ResolveVariant::performance, notes);
                for (auto& active : notes.active_notes) {
                    if (active)
                        run.midi_out.note_off(*active, 64);
                }
                for (int track = 0; track < score::TRACK_COUNT; ++track) {
                    if (!resolved[track])
                        continue;
                    std::this_thread::sleep_for(1ms);
                    run.midi_out.note_on(*resolved[track], 80);
                    notes.active_notes[track] = resolved[track];
                }
                std::this_thread::sleep_for(std::chrono::duration<double>(step));
            }
        }
        report(state, onsets(run.sent), step, cpu);
    }
}

// The step value is two seconds' share: "64" makes steps of 31.25 ms, "32" of 62.5 ms. The
// program's runs ask for real-time scheduling where the system grants it; the "ordinary"
// runs show what the same timing does without it.
constexpr auto realtime = performance::SteadyClock::Priority::realtime_when_permitted;
constexpr auto ordinary = performance::SteadyClock::Priority::ordinary;
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_31ms_8_voices, "64", 8, realtime)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_31ms_8_voices_ordinary, "64", 8, ordinary)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_62ms_8_voices, "32", 8, realtime)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_62ms_8_voices_ordinary, "32", 8, ordinary)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_31ms_20_voices, "64", 20, realtime)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScheduledTiming, step_62ms_20_voices, "32", 20, realtime)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SleepAStepTiming, step_31ms_8_voices, "64", 8)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
