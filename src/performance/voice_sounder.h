#pragma once

#include <cstdint>
#include <functional>

#include "midi/midi_output.h"
#include "notation/pitch.h"
#include "performance/voice_mute.h"

namespace sorvane::midi {
class MidiOutput;
}

namespace sorvane::performance {

struct WalkStep;

// Told of every note a sounder strikes and ends, as it sends them: the piece as notes.
class SoundedNotes {
  public:
    virtual ~SoundedNotes() = default;
    // A sounded step begins: `step` is the column about to sound, before its notes.
    virtual void step_sounds(const WalkStep& /*step*/) {}
    // `track` strikes `sent` (transposed and kept on the keyboard) at `velocity`, at `step`.
    virtual void struck(const WalkStep& step, int track, int sent, int velocity) = 0;
    // The note `track` sounds ends.
    virtual void ended(int track) = 0;
};

// Turns the walk's steps into MIDI messages on the run's output: a column's Note Offs,
// then its Note Ons, each Note On after a gap its caller keeps; muted voices go unheard,
// a pause silences the heard notes and strikes them again. It keeps which notes sound and
// which of them the listener hears; it never waits itself.
class VoiceSounder {
  public:
    // Waits the gap before a Note On; `onset` for the first of its column.
    using Gap = std::function<void(bool onset)>;

    VoiceSounder(midi::MidiOutput& midi_out, std::int64_t transpose, std::int64_t volume)
        : midi_out_(midi_out), transpose_(transpose), volume_(volume) {}

    void listen(SoundedNotes* notes) { notes_ = notes; }

    // Sounds a step at or after the start measure with the voices of `muted` unheard, and
    // returns the notes the listener hears struck (the step's log line).
    notation::TrackPitches sound(const WalkStep& step, VoiceMask muted, const Gap& gap);
    // Follows a step below the start measure: its notes are not sent, but they sound on
    // into the start measure (heard unless their voice is in `muted`). A heard note that
    // such a step replaces or silences (the walk went back below the start) ends here.
    void follow_silent(const WalkStep& step, VoiceMask muted);

    // The voices whose sounding note the listener hears.
    VoiceMask heard_voices() const;
    // Ends the heard notes of `voices` now; they still count as sounding.
    void silence(VoiceMask voices, midi::Delivery delivery = midi::Delivery::in_time);
    // Strikes the sounding notes of `voices` again.
    void restrike(VoiceMask voices);
    // The notes nobody hears leave the sounding notes, so that no Note Off goes out for a
    // note never struck or already ended.
    void forget_unheard_notes();
    // Note Offs for every sounding note, in track order.
    void release_sounding_notes(midi::Delivery delivery = midi::Delivery::in_time);

  private:
    int sent_note(notation::Pitch pitch) const;
    void note_off(int track, notation::Pitch pitch,
                  midi::Delivery delivery = midi::Delivery::in_time);
    void note_on(const WalkStep* step, int track, notation::Pitch pitch);

    midi::MidiOutput& midi_out_;
    const std::int64_t transpose_;
    const std::int64_t volume_;
    SoundedNotes* notes_ = nullptr;
    notation::TrackPitches sounding_;  // untransposed
    // The voices whose sounding note the listener does not hear: struck while muted, or
    // ended early by a mute or a pause. Their notes get no further Note Off.
    VoiceMask unheard_ = 0;
    // The voices whose sounding note came from below the start measure and was never sent.
    // It still gets its Note Off when the voice moves on in a sounded step, as it always has.
    VoiceMask never_sent_ = 0;
};

}  // namespace sorvane::performance
