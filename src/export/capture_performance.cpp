#include "export/capture_performance.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_control.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::exporting {

namespace {

// A port that keeps every message at the time of the capture's clock.
class CapturePort final : public midi::MidiPort {
  public:
    CapturePort(std::vector<midi::TimedMessage>& messages, performance::Clock& clock)
        : messages_(messages), clock_(clock) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        messages_.push_back({clock_.now(), status, data1, data2});
    }
    void close() noexcept override {}

  private:
    std::vector<midi::TimedMessage>& messages_;
    performance::Clock& clock_;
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

// Whether the run's step can be waited out on the clock. A step below zero cannot: such a
// capture keeps every message at the start, as it always has, rather than fail.
bool step_can_be_waited(const xlsx::Worksheet& ws, const score::RowMap& row_map, double speed) {
    try {
        const auto sections = score::find_sections(ws, row_map);
        if (sections.empty()) {
            return true;
        }
        const double step = score::step_duration(ws, sections.front(), speed);
        return std::isfinite(step) && step >= 0.0;
    } catch (const std::exception&) {
        return true;  // the run itself fails, and says why
    }
}

}  // namespace

CapturedPerformance capture_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                        const performance::RunSettings& settings,
                                        performance::RunHost& host,
                                        performance::RunControl& control) {
    CapturedPerformance captured;
    performance::VirtualClock clock;
    midi::MidiOutput midi_out;
    midi_out.publish(std::make_unique<CapturePort>(captured.messages, clock));
    // The notes of a column all sit on its onset, and a file has no count-in or clicks.
    performance::RunSettings file_settings = settings;
    file_settings.practice.count_in = false;
    file_settings.practice.metronome = false;
    performance::RunEnvironment environment{host,
                                            midi_out,
                                            clock,
                                            control,
                                            step_can_be_waited(ws, row_map, settings.speed_factor),
                                            true,
                                            std::chrono::nanoseconds::zero()};
    const performance::RunOutcome outcome =
        performance::execute_logic(ws, row_map, file_settings, environment);
    captured.length = outcome.played;
    captured.endless = outcome.endless;
    captured.failure = outcome.failure;
    captured.failure_place = outcome.failure_place;
    captured.stopped = control.stop_requested();
    if (!captured.failure) {
        read_durations(ws, row_map, settings.speed_factor, captured);
    }
    return captured;
}

}  // namespace sorvane::exporting
