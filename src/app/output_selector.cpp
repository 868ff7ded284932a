/*
 * Decides where MIDI goes, to a device, the synthesizer or nowhere, and swaps the host's port to
 * match. reload lists the outputs and tries candidates in turn, choose takes one entry of that
 * list, and recover_lost_output restarts a lost synthesizer. The synthesizer opens on its own
 * thread and finishes through an action posted to the host. Meanwhile starting_ turns away further
 * requests, and opening_, guarded by the mutex, holds back callers of wait_until_opened.
 */
#include "app/output_selector.h"

#include <algorithm>
#include <exception>

#include "app/midi_reload_line.h"
#include "midi/null_port.h"
#include "text/worded_error.h"
#include "texts/interface_texts.h"

namespace sorvane::app {

namespace {

using midi::MidiReload;
using midi::OutputKind;
using midi::OutputOption;

const OutputOption NO_OUTPUT{OutputKind::none, {}, {}};

}  // namespace

OutputSelector::OutputSelector(session::SessionHost& host, std::function<std::string_view()> lang,
                               midi::PortMidiLibrary& library,
                               std::unique_ptr<midi::OutputBackend> synth)
    : host_(host), lang_(std::move(lang)), library_(library), synth_(std::move(synth)) {}

OutputSelector::~OutputSelector() {
    // The opener thread uses this object's members, and destroying a joinable std::thread would
    // end the program.
    if (opener_.joinable()) {
        opener_.join();
    }
}

std::optional<std::size_t> OutputSelector::in_use() const {
    const auto found = std::find_if(outputs_.begin(), outputs_.end(), [this](const auto& option) {
        return midi::same_output(option, in_use_);
    });
    return found != outputs_.end() ? std::optional(std::size_t(found - outputs_.begin()))
                                   : std::nullopt;
}

void OutputSelector::reload(bool is_initial, bool run_under_way) {
    if (starting_) {
        host_.log(text("msg_synth_starting"));
        return;
    }
    // A lost synthesizer is restarted instead of scanning, but not while a run is under way.
    if (!run_under_way && recover_lost_output()) {
        return;
    }
    // A scan would close the device in use, and no output changes under a run's feet.
    const bool stays = in_use_.kind == OutputKind::device || run_under_way;
    if (!is_initial && host_.midi_out().is_open() && stays) {
        log_outcome({MidiReload::Status::already_loaded, {}, {}});
        return;
    }
    midi::DeviceScan scan;
    Attempt attempt;
    try {
        scan = midi::scan_devices(library_);
    } catch (const std::exception& failure) {
        log_outcome({MidiReload::Status::failed, {}, failure.what()});
        // After a failed scan the device list is empty, yet the synthesizer or none can still be
        // tried. The flag keeps a "not found" line from following the error just logged.
        attempt.failed_before = true;
    }
    outputs_ = midi::output_list(scan.devices,
                                 synth_ ? synth_->list_outputs() : std::vector<midi::OutputInfo>{});
    // A choice that is no longer listed is forgotten, and the automatic order takes over.
    if (chosen_ && !midi::find_output(outputs_, *chosen_)) {
        chosen_.reset();
    }
    attempt.automatic = !chosen_;
    const auto candidates = midi::outputs_to_try(outputs_, chosen_, scan.automatic);
    // The list of candidates must not be empty, as front() is read unchecked. None counts as kept
    // only when the person chose it; after an automatic fall to none, the candidates are tried
    // again.
    const bool keeps = midi::same_output(candidates.front(), in_use_) &&
                       (in_use_.kind != OutputKind::none || chosen_);
    if (!is_initial && keeps) {
        if (in_use_.kind == OutputKind::none) {
            host_.log(text("msg_output_none"));
        } else {
            log_outcome({MidiReload::Status::already_loaded, {}, {}});
        }
    } else {
        try_in_turn(candidates, attempt);
    }
    changed();
}

bool OutputSelector::recover_lost_output() {
    if (starting_ || in_use_.kind != OutputKind::synth || !synth_) {
        return false;
    }
    const auto reason = synth_->lost();
    if (!reason) {
        return false;
    }
    host_.log(texts::fill(text("msg_synth_lost"), {*reason}));
    Attempt attempt;
    attempt.automatic = !chosen_;
    start_synth(in_use_, attempt);
    changed();
    return true;
}

void OutputSelector::choose(std::size_t index) {
    if (starting_ || index >= outputs_.size()) {
        return;
    }
    const OutputOption option = outputs_[index];
    if (midi::same_output(option, in_use_)) {
        chosen_ = option;  // the output in use is now the person's own choice
        return;
    }
    // A single candidate without a fallback: if it fails, in_use_ and chosen_ stay as they were.
    try_in_turn({option}, Attempt{false, false});
    changed();
}

// The attempt is a copy that carries earlier failures forward: if an automatic device fails and
// the synthesizer then fails too, no "not found" is logged. The synthesizer ends the loop once its
// start begins, since its result comes later; open_synth does the fall to none itself.
void OutputSelector::try_in_turn(const std::vector<OutputOption>& candidates, Attempt attempt) {
    for (const OutputOption& option : candidates) {
        switch (option.kind) {
            case OutputKind::device:
                if (open_device(option, attempt) || !attempt.automatic) {
                    return;
                }
                attempt.failed_before = true;
                break;
            case OutputKind::synth:
                start_synth(option, attempt);
                return;
            case OutputKind::none:
                use_none(attempt);
                return;
        }
    }
}

bool OutputSelector::open_device(const OutputOption& option, Attempt attempt) {
    const MidiReload outcome = midi::open_device(library_, host_.midi_out(), option.id);
    log_outcome(outcome);
    if (outcome.status != MidiReload::Status::loaded) {
        return false;
    }
    in_use_ = option;
    // An automatic pick is not recorded as the person's choice, so a later reload stays free to
    // pick again.
    if (!attempt.automatic) {
        chosen_ = option;
    }
    return true;
}

// The synthesizer may take a second to load its sounds: it opens on a thread of its own,
// and a run started meanwhile waits for it on its worker (`wait_until_opened`).
void OutputSelector::start_synth(const OutputOption& option, Attempt attempt) {
    if (opener_.joinable()) {
        opener_.join();  // done already: no start is taken while one is under way
    }
    starting_ = true;
    {
        std::lock_guard lock(mutex_);
        // Set before the thread exists, so that a run that begins to wait right after this call
        // does wait. A waiting worker reads this flag, hence the mutex, which starting_ does
        // without.
        opening_ = true;
    }
    opener_ = std::thread([this, option, attempt] { open_synth(option, attempt); });
}

void OutputSelector::open_synth(const OutputOption& option, Attempt attempt) {
    std::unique_ptr<midi::MidiPort> port;
    std::string reason;
    try {
        port = synth_->open(option.id);
    } catch (const std::exception& failure) {
        reason =
            text::failure_in_words(failure, [this](std::string_view key) { return text(key); });
    }
    // A backend that returns no port without throwing counts as a failure too, with an empty
    // reason.
    const bool opened = port != nullptr;
    // The lines and the port go in before a waiting run is let go, so that its own lines
    // follow these.
    if (opened) {
        host_.midi_out().replace(std::move(port));
        log_outcome({MidiReload::Status::loaded, text("output_synth"), {}});
    } else {
        none_lines(attempt);
        host_.log(text("msg_synth_fail") + reason);
        // An automatic start that fails must not leave the earlier port in place, while a failed
        // choice by the person does. in_use_ holds still here, because starting_ turns away the
        // calls that would change it.
        if (attempt.automatic && in_use_.kind != OutputKind::none) {
            host_.midi_out().replace(std::make_unique<midi::NullPort>());
        }
    }
    // The selection changes in this action rather than on the opener thread. Until it runs,
    // in_use_ names the earlier output even though the port may be replaced already.
    host_.post_action([this, option, attempt, opened] {
        starting_ = false;
        if (opened) {
            in_use_ = option;
            chosen_ = attempt.automatic ? chosen_ : std::optional(option);
        } else if (attempt.automatic) {
            in_use_ = NO_OUTPUT;
        }
        changed();
    });
    {
        std::lock_guard lock(mutex_);
        // Cleared only after the port is in and the action is posted; a woken run may still start
        // before that action has run.
        opening_ = false;
    }
    opened_.notify_all();
}

void OutputSelector::use_none(Attempt attempt) {
    if (attempt.automatic) {
        none_lines(attempt);
    } else {
        host_.log(text("msg_output_none"));
        // Remembered as a choice, so that a later reload keeps none instead of trying the
        // automatic order.
        chosen_ = NO_OUTPUT;
    }
    if (in_use_.kind != OutputKind::none) {
        host_.midi_out().replace(std::make_unique<midi::NullPort>());
    }
    in_use_ = NO_OUTPUT;
}

// The automatic choice fell through to none: "not found", unless a failure said more.
void OutputSelector::none_lines(Attempt attempt) {
    if (attempt.automatic && !attempt.failed_before) {
        log_outcome({MidiReload::Status::not_found, {}, {}});
    }
}

void OutputSelector::log_outcome(const MidiReload& outcome) {
    host_.log(reload_midi_line(outcome, lang_()));
}

void OutputSelector::wait_until_opened() {
    std::unique_lock lock(mutex_);
    // Returns at once when no start is under way; the condition also covers wake-ups without a
    // cause.
    opened_.wait(lock, [this] { return !opening_; });
}

void OutputSelector::changed() {
    if (on_changed_) {
        on_changed_();
    }
}

}  // namespace sorvane::app
