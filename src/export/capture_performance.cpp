#include "export/capture_performance.h"

#include <memory>
#include <utility>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::exporting {

namespace {

using Time = std::chrono::nanoseconds;

// A port that keeps every message at the play time the host last set.
class CapturePort final : public midi::MidiPort {
  public:
    CapturePort(std::vector<midi::TimedMessage>& messages, const Time& now)
        : messages_(messages), now_(now) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        messages_.push_back({now_, status, data1, data2});
    }
    void close() noexcept override {}

  private:
    std::vector<midi::TimedMessage>& messages_;
    const Time& now_;
};

// Passes everything on to the caller's host and keeps the play time in force: a step's
// start, then the end of the walk for the last Note Offs.
class CaptureHost final : public performance::RunHost {
  public:
    CaptureHost(performance::RunHost& outer, CapturedPerformance& captured,
                const StepProgress& progress)
        : outer_(outer), captured_(captured), progress_(progress) {}

    void log(std::string line) override { outer_.log(std::move(line)); }
    std::string text(std::string_view key) override { return outer_.text(key); }
    void cut_as_endless(std::int64_t measure) override {
        captured_.endless = true;
        outer_.cut_as_endless(measure);
    }
    void position(const performance::RunPosition& where) override {
        now = where.elapsed;
        ++steps_;
        if (progress_) {
            progress_(steps_);
        }
        outer_.position(where);
    }
    void walk_ended(Time played) override {
        now = played;
        captured_.length = played;
        outer_.walk_ended(played);
    }
    void report_failure(std::string_view reason, std::string_view where) override {
        captured_.failure = std::string(reason);
        outer_.report_failure(reason, where);
    }

    Time now{0};

  private:
    performance::RunHost& outer_;
    CapturedPerformance& captured_;
    const StepProgress& progress_;
    std::int64_t steps_ = 0;
};

// The step and the quarter note at the run's speed, from the tempo cell the run reads. A
// sheet without sections plays nothing; its file keeps the usual 120 quarters a minute.
void read_durations(const xlsx::Worksheet& ws, const score::RowMap& row_map, double speed,
                    CapturedPerformance& captured) {
    const auto sections = score::find_sections(ws, row_map);
    if (sections.empty()) {
        return;
    }
    captured.step_seconds = score::step_duration(ws, sections.front(), speed);
    captured.quarter_seconds = score::whole_note_duration(ws, sections.front(), speed) / 4.0;
}

}  // namespace

CapturedPerformance capture_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                        const performance::RunSettings& settings,
                                        performance::RunHost& host,
                                        performance::RunControl& control,
                                        const StepProgress& progress) {
    CapturedPerformance captured;
    CaptureHost capture_host(host, captured, progress);
    midi::MidiOutput midi_out;
    midi_out.publish(std::make_unique<CapturePort>(captured.messages, capture_host.now));
    performance::VirtualClock clock;
    performance::RunEnvironment environment{capture_host, midi_out, clock, control, false};
    performance::execute_logic(ws, row_map, settings, environment);
    captured.stopped = control.stop_requested();
    if (!captured.failure) {
        read_durations(ws, row_map, settings.speed_factor, captured);
    }
    return captured;
}

}  // namespace sorvane::exporting
