#include "performance/performance_length.h"

#include <cstdio>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_host.h"

namespace sorvane::performance {

namespace {

// Follows a run that nobody reads: its lines go nowhere, its steps are counted, and a cut
// of an endless piece leaves the length unknown.
class LengthHost final : public RunHost {
  public:
    explicit LengthHost(PerformanceLength& length) : length_(length) {}
    void log(std::string /*line*/) override {}
    std::string text(std::string_view /*key*/) override { return {}; }
    void cut_as_endless(std::int64_t /*measure*/) override { length_.endless = true; }
    void position(const RunPosition& /*where*/) override { ++length_.steps; }
    void walk_ended(std::chrono::nanoseconds played) override { length_.total = played; }
    void report_failure(std::string_view /*reason*/, std::string_view /*where*/) override {
        length_.failed = true;
    }

  private:
    PerformanceLength& length_;
};

}  // namespace

PerformanceLength measure_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                      const RunSettings& settings, RunControl& control) {
    PerformanceLength length;
    LengthHost host(length);
    VirtualClock clock;
    midi::MidiOutput no_output;  // no port: nothing is sent, no instrument is checked
    RunEnvironment environment{host, no_output, clock, control, false};
    execute_logic(ws, row_map, settings, environment);
    return length;
}

std::string play_time_text(std::chrono::nanoseconds time) {
    using namespace std::chrono;
    const auto tenths = duration_cast<duration<std::int64_t, std::deci>>(time).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

}  // namespace sorvane::performance
