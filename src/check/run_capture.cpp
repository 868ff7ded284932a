#include "check/run_capture.h"

#include <limits>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/performance_run.h"
#include "performance/run_control.h"
#include "performance/run_host.h"

namespace sorvane::check {

namespace {

class CapturingHost final : public performance::RunHost {
  public:
    explicit CapturingHost(CapturedRun& run) : run_(run) {}

    void log(std::string /*line*/) override {}
    std::string text(std::string_view key) override { return std::string(key); }
    void cut_as_endless(std::int64_t /*measure*/) override { run_.endless = true; }
    void column_resolved(const performance::RunPosition& where,
                         const notation::ColumnResolution& column) override {
        run_.columns.push_back({where, column});
    }
    void report_failure(std::string_view reason, std::string_view /*where*/) override {
        run_.failure = std::string(reason);
    }

  private:
    CapturedRun& run_;
};

}  // namespace

CapturedRun capture_run(const xlsx::Worksheet& ws, const score::RowMap& row_map) {
    CapturedRun run;
    CapturingHost host(run);
    midi::MidiOutput no_output;
    performance::VirtualClock clock;
    performance::RunControl control;
    performance::RunEnvironment environment{host, no_output, clock, control, false};
    // Every measure counts as played, so that a pick-up measure numbered 0 is walked
    // like the rest.
    performance::RunSettings settings;
    settings.start_msr = std::numeric_limits<std::int64_t>::min();
    performance::execute_logic(ws, row_map, settings, environment);
    return run;
}

}  // namespace sorvane::check
