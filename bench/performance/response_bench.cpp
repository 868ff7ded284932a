// How quickly a run answers: from the call that starts it to its first Note On, for a
// long sheet started at its last measure (the pre-scan walks every measure before it), and
// from a Stop to its last Note Off, in the middle of a long step and while paused. Each
// figure is the wall time the benchmark reports.

#include <benchmark/benchmark.h>

#include <ctime>
#include <future>
#include <thread>

#include "dense_score.h"

namespace {

using namespace sorvane;
using Clock = std::chrono::steady_clock;

class SilentHost final : public performance::RunHost {
  public:
    void log(std::string) override {}
    std::string text(std::string_view key) override { return std::string(key); }
};

// A run on a worker thread against the real clock and a recording output; `on_send` sees
// every message as it leaves.
struct LiveRun {
    testing::TestRun run{testing::Output::recording, std::make_unique<performance::SteadyClock>()};
    SilentHost host;
    std::thread worker;

    void start(const xlsx::Worksheet& ws) {
        worker = std::thread([this, &ws] {
            performance::RunEnvironment environment{host, run.midi_out, *run.clock, run.control,
                                                    true};
            performance::execute_logic(ws, testing::sample_row_map(), run.settings, environment);
        });
    }
    ~LiveRun() {
        run.control.request_stop();
        if (worker.joinable()) {
            worker.join();
        }
    }
};

void record_seconds(benchmark::State& state, Clock::time_point from, Clock::time_point to) {
    state.SetIterationTime(std::chrono::duration<double>(to - from).count());
}

double thread_cpu_ms() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) * 1e-6;
}

// 1,000 measures of four steps, played from the last. Beside the wall time, the processor
// time the run's thread spent before its first Note On: what the wall time would be on a
// machine with a core to spare.
void BM_PlayToFirstNoteOn(benchmark::State& state) {
    const auto ws = bench::dense_score(4000, 8, "16");
    for (auto _ : state) {
        LiveRun live;
        live.run.settings.start_msr = 1000;
        std::promise<Clock::time_point> first_note;
        bool seen = false;
        live.run.on_send = [&](const testing::SentMessage& message) {
            if ((message.status & 0xF0) == 0x90 && !std::exchange(seen, true)) {
                state.counters["worker_cpu_ms"] = thread_cpu_ms();
                first_note.set_value(Clock::now());
            }
        };
        const auto clicked = Clock::now();
        live.start(ws);
        record_seconds(state, clicked, first_note.get_future().get());
    }
}

// Steps of two seconds; the Stop comes while the first step is under way, or while the
// run holds in a pause.
void stop_to_last_note_off(benchmark::State& state, bool paused) {
    const auto ws = bench::dense_score(40, 8, "1");
    for (auto _ : state) {
        LiveRun live;
        std::promise<void> struck;
        int note_ons = 0;
        Clock::time_point last_note_off;
        live.run.on_send = [&](const testing::SentMessage& message) {
            if ((message.status & 0xF0) == 0x80) {
                last_note_off = Clock::now();
            } else if ((message.status & 0xF0) == 0x90 && ++note_ons == 8) {
                struck.set_value();
            }
        };
        if (paused) {
            live.run.control.pause();
        } else {
            live.start(ws);
            struck.get_future().wait();
        }
        if (paused) {
            live.start(ws);
            while (!live.run.control.holding()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const auto stopped = Clock::now();
        live.run.control.request_stop();
        live.worker.join();
        record_seconds(state, stopped, paused ? Clock::now() : last_note_off);
    }
}

void BM_StopInALongStep(benchmark::State& state) {
    stop_to_last_note_off(state, false);
}
void BM_StopWhilePaused(benchmark::State& state) {
    stop_to_last_note_off(state, true);
}

BENCHMARK(BM_PlayToFirstNoteOn)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopInALongStep)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWhilePaused)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
