#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_host.h"

// What a run walked in slices has sent and said since it was last asked, each with the time
// of the run's clock.
namespace sorvane::web {

struct RecordedMessage {
    performance::Clock::Duration time;
    std::uint8_t status, data1, data2;
    bool at_once;  // sent ahead of those still waiting (a pause, a stop)
};

struct RecordedLine {
    performance::Clock::Duration time;
    std::string text;
};

struct RecordedPosition {
    performance::Clock::Duration time;
    performance::RunPosition where;
    // The sounded steps before it in the run, and in its loop pass: a reader that sees only
    // some positions still knows how far the run has come.
    std::int64_t index = 0;
    std::int64_t pass_index = 0;
};

struct RunRecords {
    std::vector<RecordedMessage> messages;
    std::vector<RecordedLine> lines;
    std::vector<RecordedPosition> positions;

    void clear();
};

// The run's output: every message goes into the records.
class RecordingPort final : public midi::MidiPort {
  public:
    RecordingPort(performance::Clock& clock, RunRecords& records)
        : clock_(clock), records_(records) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void close() noexcept override {}

  private:
    performance::Clock& clock_;
    RunRecords& records_;
};

// The run's host: its lines and positions go into the records, its texts are `lang`'s.
class RecordingHost final : public performance::RunHost {
  public:
    RecordingHost(std::string lang, performance::Clock& clock, RunRecords& records)
        : lang_(std::move(lang)), clock_(clock), records_(records) {}
    void log(std::string line) override;
    std::string text(std::string_view key) override;
    void position(const performance::RunPosition& where) override;
    const std::string& lang() const { return lang_; }

  private:
    std::string lang_;
    performance::Clock& clock_;
    RunRecords& records_;
    std::int64_t sounded_ = 0;
    std::int64_t pass_ = 1;
    std::int64_t pass_began_ = 0;  // the sounded steps before the pass
};

}  // namespace sorvane::web
