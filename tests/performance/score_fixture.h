#pragma once

// A score built in memory with the sample row map's layout, and a run driven against a
// recording output and a simulated clock.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../notation/notation_fixture.h"
#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/performance_run.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "score/row_map.h"
#include "texts/interface_texts.h"
#include "xlsx/worksheet.h"

namespace sorvane::testing {

// Offsets of the sample row map, from a section's INF row.
inline constexpr std::int64_t RP = -2, MSR_N = -1, KEY_AB = 1, CH_B = 2, BA = 3, TAG_R = 4,
                              MEL_R_1 = 5, TAG_L = 15, MEL_L_1 = 16;

// The row map every score of these tests is laid out by: the sample "sorvane.conf".
inline score::RowMap sample_row_map() {
    return notation::testing::reference_row_map();
}

// A sheet of sections 28 rows apart, the first with its "***" in A3.
class ScoreSheet {
  public:
    explicit ScoreSheet(int sections = 1) {
        for (int s = 0; s < sections; ++s) {
            builder_.set_text(inf(s), 1, "***");
        }
    }
    static std::int64_t inf(int section) { return 3 + 28 * section; }

    ScoreSheet& tempo(std::string_view step, std::string_view tempo) {
        builder_.set_text(3, 2, step);
        builder_.set_text(3, 3, tempo);
        return *this;
    }
    ScoreSheet& text(std::int64_t row, std::int64_t col, std::string_view value) {
        builder_.set_text(row, col, value);
        return *this;
    }
    // Measure numbers 1..count (first..) at `first_col`, `width` apart.
    ScoreSheet& measures(int count, std::int64_t first_col = 2, std::int64_t width = 4,
                         int section = 0, int first_number = 1) {
        for (int m = 0; m < count; ++m) {
            builder_.set_integer(inf(section) + MSR_N, first_col + m * width, first_number + m);
        }
        return *this;
    }
    ScoreSheet& mark(std::int64_t col, std::string_view value, int section = 0) {
        return text(inf(section) + RP, col, value);
    }
    ScoreSheet& right(int voice, std::int64_t col, std::string_view token, int section = 0) {
        return text(inf(section) + MEL_R_1 + voice - 1, col, token);
    }
    ScoreSheet& left(int voice, std::int64_t col, std::string_view token, int section = 0) {
        return text(inf(section) + MEL_L_1 + voice - 1, col, token);
    }
    ScoreSheet& row(std::int64_t offset, std::int64_t col, std::string_view value,
                    int section = 0) {
        return text(inf(section) + offset, col, value);
    }
    // A cell of any kind, as a workbook may store it (a date, a real number).
    ScoreSheet& value(std::int64_t row, std::int64_t col, xlsx::CellKind kind,
                      std::string_view text, double number = 0.0) {
        builder_.set(row, col, kind, text, number);
        return *this;
    }
    xlsx::Worksheet build() { return std::move(builder_).build(); }

  private:
    xlsx::WorksheetBuilder builder_;
};

// One MIDI message as it left, with the simulated time it left at.
struct SentMessage {
    std::chrono::nanoseconds at;
    std::uint8_t status, data1, data2;
    midi::Delivery delivery = midi::Delivery::in_time;
};

// Records every message with the time it left; `on_send` lets a test act at a message.
class RecordingPort final : public midi::MidiPort {
  public:
    RecordingPort(performance::Clock& clock, std::vector<SentMessage>& sent,
                  std::function<void(const SentMessage&)>& on_send)
        : clock_(clock), sent_(sent), on_send_(on_send) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        record({clock_.now(), status, data1, data2});
    }
    void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        record({clock_.now(), status, data1, data2, midi::Delivery::at_once});
    }
    void close() noexcept override {}

  private:
    void record(const SentMessage& message) {
        sent_.push_back(message);
        if (on_send_)
            on_send_(sent_.back());
    }

    performance::Clock& clock_;
    std::vector<SentMessage>& sent_;
    std::function<void(const SentMessage&)>& on_send_;
};

class RecordingHost final : public performance::RunHost {
  public:
    void log(std::string line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::string text(std::string_view key) override {
        return std::string(texts::text_for("en", key));
    }
    void position(const performance::RunPosition& where) override {
        std::lock_guard lock(mutex_);
        positions_.push_back(where);
    }
    void report_failure(std::string_view reason, std::string_view where) override {
        std::lock_guard lock(mutex_);
        failures_.push_back({std::string(reason), std::string(where)});
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<performance::RunPosition> positions() const {
        std::lock_guard lock(mutex_);
        return positions_;
    }
    // Each failure report: the reason and where the run was.
    std::vector<std::pair<std::string, std::string>> failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, std::string>> failures_;
    std::vector<performance::RunPosition> positions_;
};

enum class Output { none, recording };

// Plays a sheet with the sample row map against a simulated clock (or the given one).
struct TestRun {
    RecordingHost host;
    std::unique_ptr<performance::Clock> clock;
    performance::RunControl control;
    midi::MidiOutput midi_out;
    std::vector<SentMessage> sent;
    std::function<void(const SentMessage&)> on_send;
    performance::RunSettings settings{1.0, "Piano", 1, 0, 80};
    std::optional<performance::RunOutcome> outcome;

    explicit TestRun(Output output = Output::none,
                     std::unique_ptr<performance::Clock> run_clock =
                         std::make_unique<performance::VirtualClock>())
        : clock(std::move(run_clock)) {
        if (output == Output::recording) {
            midi_out.publish(std::make_unique<RecordingPort>(*clock, sent, on_send));
        }
    }
    performance::VirtualClock& virtual_clock() {
        return dynamic_cast<performance::VirtualClock&>(*clock);
    }
    void play(const xlsx::Worksheet& ws, const score::RowMap& map = sample_row_map()) {
        performance::RunEnvironment environment{host, midi_out, *clock, control,
                                                midi_out.is_open()};
        outcome = performance::execute_logic(ws, map, settings, environment);
    }
    std::vector<std::string> lines() const { return host.lines(); }
    // The music the walk played, when it ended without a failure.
    std::vector<std::chrono::nanoseconds> walk_ends() const {
        if (!outcome || outcome->failure) {
            return {};
        }
        return {outcome->played};
    }

    // Plays `ws` on a worker and pauses the run as its `nth` Note On goes out; ten seconds
    // pass while it holds, then it resumes and plays to its end.
    void play_pausing_at_note_on(const xlsx::Worksheet& ws, int nth) {
        int note_ons = 0;
        on_send = [&](const SentMessage& message) {
            if (message.status == 0x90 && ++note_ons == nth)
                control.pause();
        };
        std::thread worker([&] { play(ws); });
        while (!control.holding())
            std::this_thread::yield();
        virtual_clock().advance(std::chrono::seconds(10));
        control.resume();
        worker.join();
    }

    // The measure of every step line, in order ("[3:1] ..." gives 3), one per measure
    // when each measure strikes only in its first column.
    std::vector<int> measures_played() const {
        std::vector<int> measures;
        for (const auto& line : host.lines()) {
            int measure = 0, step = 0;
            if (std::sscanf(line.c_str(), "[%d:%d]", &measure, &step) == 2 && step == 1) {
                measures.push_back(measure);
            }
        }
        return measures;
    }
};

}  // namespace sorvane::testing
