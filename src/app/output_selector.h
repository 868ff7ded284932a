#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "midi/output_backend.h"
#include "midi/output_choice.h"
#include "midi/portmidi/portmidi_library.h"
#include "midi/portmidi/reload_midi.h"
#include "session/session_host.h"

// Which output the runs sound through: the MIDI devices, the built-in synthesizer or none,
// chosen by the person or, until the person chooses, automatically; and Reload MIDI Device.
namespace sorvane::app {

class OutputSelector {
  public:
    // Lists nothing yet; `reload` makes the first list. `synth` may be null: no built-in
    // synthesizer. `lang` gives the language of the log lines. `host` and `library` must
    // outlive the selector.
    OutputSelector(session::SessionHost& host, std::function<std::string_view()> lang,
                   midi::PortMidiLibrary& library, std::unique_ptr<midi::OutputBackend> synth);
    OutputSelector(const OutputSelector&) = delete;
    OutputSelector& operator=(const OutputSelector&) = delete;
    // Waits for a synthesizer that is starting.
    ~OutputSelector();

    // UI thread: told after each change of the list, of the output in use or of a start.
    void set_on_changed(std::function<void()> on_changed) { on_changed_ = std::move(on_changed); }

    // `reload_midi`: lists the outputs afresh and keeps the one in use while it is the
    // person's choice and still listed, or the automatic choice still; else it takes the
    // person's choice, else the automatic device, else the synthesizer, else none. The
    // devices are not scanned again while one is open (scanning closes every PortMidi
    // port) nor, with an output open, during a run. UI thread.
    void reload(bool is_initial, bool run_under_way);

    // The built-in synthesizer in use lost its sound server: says so and opens it again,
    // on the server there is now. True when it did. UI thread, between runs.
    bool recover_lost_output();

    // The person chose `outputs()[index]`: it replaces the output in use once it has opened
    // (a synthesizer on a thread of its own) and is kept across reloads while listed. A
    // failure leaves the output in use as it was. For between runs; UI thread.
    void choose(std::size_t index);

    // UI thread: the outputs to choose from, the index of the one in use, and whether a
    // synthesizer is starting (no choice or reload is taken meanwhile).
    const std::vector<midi::OutputOption>& outputs() const { return outputs_; }
    std::optional<std::size_t> in_use() const;
    bool starting() const { return starting_; }

    // Any thread: returns once no output is being opened, so that a run started meanwhile
    // sounds through the output it was started for.
    void wait_until_opened();

  private:
    struct Attempt {
        bool automatic = true;       // the person has chosen nothing (still listed)
        bool failed_before = false;  // a device or the scan failed and said so
    };

    void try_in_turn(const std::vector<midi::OutputOption>& candidates, Attempt attempt);
    bool open_device(const midi::OutputOption& option, Attempt attempt);
    void start_synth(const midi::OutputOption& option, Attempt attempt);
    void open_synth(const midi::OutputOption& option, Attempt attempt);
    void use_none(Attempt attempt);
    void none_lines(Attempt attempt);
    void log_outcome(const midi::MidiReload& outcome);
    std::string text(std::string_view key) const { return host_.t(key); }
    void changed();

    session::SessionHost& host_;
    std::function<std::string_view()> lang_;
    midi::PortMidiLibrary& library_;
    std::unique_ptr<midi::OutputBackend> synth_;
    std::function<void()> on_changed_;

    // UI thread only.
    std::vector<midi::OutputOption> outputs_;
    midi::OutputOption in_use_;                 // none until an output opens
    std::optional<midi::OutputOption> chosen_;  // the person's choice, while listed
    bool starting_ = false;

    std::mutex mutex_;
    std::condition_variable opened_;
    bool opening_ = false;  // a port is being opened on `opener_`; with `mutex_`
    std::thread opener_;
};

}  // namespace sorvane::app
