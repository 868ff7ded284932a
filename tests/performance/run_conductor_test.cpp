/*
 * Checks that a RunConductor keeps runs apart: a new run begins after the one before has ended,
 * and stop, pause and resume reach the run started last. The first test starts a thousand real
 * runs, each stopped by the next, while a journal tags every log line and MIDI message with the
 * run that caused it; the order of the tags then shows any overlap. The second holds one run open
 * and steers another queued behind it. Results are read after the conductor's scope has closed,
 * when no worker is left to write them.
 */
#include "performance/run_conductor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using namespace std::chrono_literals;

// What each run wrote and sent, tagged with the run's number.
struct Journal {
    // Guards both vectors, which the workers fill through the host and the port.
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    std::vector<std::uint64_t> senders;
};

// Set by each run's body on its own worker thread, so the host and port can tag an entry without
// being told which run called them.
thread_local std::uint64_t current_run = 0;

// An output that takes its time over every message, so that runs overlap if they can.
class SlowPort final : public midi::MidiPort {
  public:
    explicit SlowPort(Journal& journal) : journal_(journal) {}
    void write_short(std::uint8_t, std::uint8_t, std::uint8_t) override {
        // The sleep comes before the lock; sleeping with the lock held would keep a second run out
        // and hide an overlap.
        std::this_thread::sleep_for(20us);
        std::lock_guard lock(journal_.mutex);
        journal_.senders.push_back(current_run);
    }
    void close() noexcept override {}

  private:
    Journal& journal_;
};

class JournalHost final : public performance::RunHost {
  public:
    explicit JournalHost(Journal& journal) : journal_(journal) {}
    void log(std::string line) override {
        std::lock_guard lock(journal_.mutex);
        journal_.lines.emplace_back(current_run, std::move(line));
    }
    std::string text(std::string_view key) override { return std::string(key); }

  private:
    Journal& journal_;
};

// The UI thread's side: final resets arrive through a queue and only the run started last
// may make the state idle.
struct PlayState {
    // Guards the queue alone. The flag is touched just by the test's own thread, as a UI thread
    // would do it.
    std::mutex mutex;
    std::deque<std::uint64_t> finished_runs;
    bool is_playing = false;
};

TEST(RunConductor, StopThenPlayAThousandTimesKeepsRunsApart) {
    ScoreSheet sheet;
    sheet.tempo("64", "4=240").measures(8);
    // Eight measures of four columns fill columns 2 to 33. The alternating tokens strike a new
    // note in each, and the score must outlast the few lines between start() and the check that
    // is_playing still holds.
    for (std::int64_t col = 2; col < 34; ++col)
        sheet.right(1, col, col % 2 ? "1" : "5");
    const auto ws = sheet.build();
    const auto row_map = sample_row_map();

    Journal journal;
    JournalHost host(journal);
    midi::MidiOutput midi_out;
    midi_out.publish(std::make_unique<SlowPort>(journal));
    performance::SteadyClock clock;
    PlayState ui;
    std::atomic<std::uint64_t> runs_begun{0};
    constexpr std::uint64_t plays = 1000;
    std::uint64_t latest = 0;
    auto apply_resets = [&] {
        std::lock_guard lock(ui.mutex);
        for (const auto run : ui.finished_runs) {
            if (run == latest)
                ui.is_playing = false;
        }
        ui.finished_runs.clear();
    };
    {
        // Declared after everything the run bodies capture by reference, in a scope of its own, so
        // the workers are gone before any of that is destroyed.
        performance::RunConductor conductor;
        for (std::uint64_t i = 0; i < plays; ++i) {
            conductor.stop();
            ui.is_playing = false;
            ui.is_playing = true;
            latest = conductor.start(
                [&](performance::RunControl& control) {
                    current_run = ++runs_begun;  // runs begin in the order they were started
                    performance::RunEnvironment environment{host, midi_out, clock, control,
                                                            midi_out.is_open()};
                    performance::execute_logic(ws, row_map, {1.0, "Piano", 1, 0, 80}, environment);
                },
                [&](std::uint64_t run) {
                    std::lock_guard lock(ui.mutex);
                    ui.finished_runs.push_back(run);
                });
            apply_resets();
            EXPECT_TRUE(ui.is_playing) << "an earlier run's reset reached run " << latest;
        }
        conductor.stop();
        ui.is_playing = false;
    }  // waits for every worker
    // The last run may queue its reset as late as the conductor's destruction, hence one more pass
    // over the queue after the scope.
    apply_resets();
    EXPECT_FALSE(ui.is_playing);
    EXPECT_EQ(latest, plays);

    // Runs wrote and sent strictly one after the other, each from its start to its end.
    std::uint64_t previous = 0;
    std::vector<int> starts(plays + 1), ends(plays + 1);
    for (const auto& [run, line] : journal.lines) {
        ASSERT_GE(run, previous) << "run " << previous << " and run " << run << " overlapped";
        previous = run;
        if (line == "msg_play_start")
            ++starts[run];
        if (line == "msg_play_end")
            ++ends[run];
    }
    // A run stopped before its first step must still log its start and its end, once each.
    for (std::uint64_t run = 1; run <= plays; ++run) {
        ASSERT_EQ(starts[run], 1) << "run " << run;
        ASSERT_EQ(ends[run], 1) << "run " << run;
    }
    EXPECT_TRUE(std::is_sorted(journal.senders.begin(), journal.senders.end()));
}

TEST(RunConductor, StopPauseAndResumeReachTheRunStartedLast) {
    std::atomic<bool> release_first{false}, first_done{false};
    // Each flag starts as the opposite of what is expected, so a body that never ran would fail
    // the test.
    bool first_paused = true, first_stopped = true, second_stopped = false;
    {
        performance::RunConductor conductor;
        conductor.start(
            [&](performance::RunControl& control) {
                // Holds the worker so that pause() and stop() come while the second run is still
                // waiting. The second start() must return meanwhile, as release_first is set later
                // on this same thread.
                while (!release_first)
                    std::this_thread::yield();
                first_paused = control.paused();
                first_stopped = control.stop_requested();
                first_done = true;
            },
            nullptr);
        conductor.start(
            [&](performance::RunControl& control) {
                control.wait_while_paused();
                second_stopped = control.stop_requested();
            },
            nullptr);
        conductor.pause();
        conductor.stop();  // wakes the second run from its pause, stopped
        release_first = true;
        while (!first_done)
            std::this_thread::yield();
    }
    EXPECT_FALSE(first_paused);
    EXPECT_FALSE(first_stopped);
    EXPECT_TRUE(second_stopped);
}

}  // namespace
}  // namespace sorvane::testing
