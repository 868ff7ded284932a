#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "score/row_map.h"

// What a playback session takes from the program around it; tests put their own in place.
namespace sorvane::session {

class SessionHost {
  public:
    virtual ~SessionHost() = default;

    // `log`: appends the line to the program's log. Any thread; lines keep call order.
    virtual void log(std::string_view message) = 0;

    // `t`: the interface text of `key` in the language in force at this moment. Any thread.
    virtual std::string t(std::string_view key) const = 0;

    // `midi_out`: the output a run sends on.
    virtual midi::MidiOutput& midi_out() = 0;
    // UI thread: the output in use as the person knows it (a device's name, the built-in
    // synthesizer in the language in force); empty while runs sound through none.
    virtual std::string output_name() const { return {}; }

    // A run's worker, before it looks at `midi_out`: returns once no output is being
    // opened, so that a run started meanwhile is not played without it. Never on the UI
    // thread.
    virtual void wait_for_output() {}
    // UI thread, before a run starts: an output that has stopped sounding is opened again.
    virtual void prepare_output() {}

    // The clock a run keeps time by, one for each run, made on the run's worker: the real
    // steady clock unless the host keeps time its own way.
    virtual std::unique_ptr<performance::Clock> make_clock() {
        return std::make_unique<performance::SteadyClock>();
    }

    // `config_offsets`: the row map as one whole; a run takes it once, at its start.
    virtual std::shared_ptr<const score::RowMap> config_offsets() const = 0;

    // Any thread: runs `action` on the UI thread after every line logged before it, so that
    // a run's final reset follows its end message. The action must not log.
    virtual void post_action(std::function<void()> action) = 0;
};

}  // namespace sorvane::session
