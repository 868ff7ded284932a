#include "performance/voice_sounder.h"

#include <algorithm>
#include <utility>

#include "midi/midi_output.h"
#include "notation/pitch_tables.h"
#include "performance/score_walk.h"

namespace sorvane::performance {

using score::TRACK_COUNT;

namespace {

constexpr std::int64_t LOWEST_DATA_BYTE = 0;
constexpr std::int64_t HIGHEST_DATA_BYTE = 127;

}  // namespace

int VoiceSounder::sent_note(notation::Pitch pitch) const {
    return static_cast<int>(notation::clamp_to_keyboard(pitch + transpose_));
}

void VoiceSounder::note_off(int track, notation::Pitch pitch, midi::Delivery delivery) {
    midi_out_.note_off(sent_note(pitch), midi::RELEASE_VELOCITY, delivery);
    if (notes_ != nullptr) {
        notes_->ended(track);
    }
}

void VoiceSounder::note_on(const WalkStep* step, int track, notation::Pitch pitch) {
    midi_out_.note_on(sent_note(pitch), volume_);  // when a port is open
    if (notes_ != nullptr && step != nullptr) {
        notes_->struck(*step, track, sent_note(pitch),
                       static_cast<int>(std::clamp(volume_, LOWEST_DATA_BYTE, HIGHEST_DATA_BYTE)));
    }
}

// Every Note Off of the column goes out before its first Note On.
notation::TrackPitches VoiceSounder::sound(const WalkStep& step, VoiceMask muted, const Gap& gap) {
    if (notes_ != nullptr) {
        notes_->step_sounds(step);
    }
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const VoiceStep& voice = step.voices[track];
        if (voice.hold_marker || !sounding_[track]) {
            continue;
        }
        if (!has_voice(unheard_, track)) {
            note_off(track, *sounding_[track]);
        }
        if (voice.blank) {
            sounding_[track].reset();
            never_sent_ &= ~voice_bit(track);
        }
    }
    bool onset = true;
    notation::TrackPitches heard;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const auto& struck = step.voices[track].struck;
        if (!struck) {
            continue;
        }
        never_sent_ &= ~voice_bit(track);
        if (has_voice(muted, track)) {
            sounding_[track] = struck;  // resolved as ever, only not heard
            unheard_ |= voice_bit(track);
            continue;
        }
        gap(std::exchange(onset, false));
        note_on(&step, track, *struck);
        sounding_[track] = struck;
        unheard_ &= ~voice_bit(track);
        heard[track] = struck;
    }
    return heard;
}

void VoiceSounder::follow_silent(const WalkStep& step, VoiceMask muted) {
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const VoiceStep& voice = step.voices[track];
        // A note still heard when the walk goes back below the start measure ends there, as
        // the voice moves on to a note nobody hears: otherwise nothing would ever end it.
        const VoiceMask bit = voice_bit(track);
        if ((voice.struck || voice.blank) && sounding_[track] && !has_voice(unheard_, track) &&
            !has_voice(never_sent_, track)) {
            note_off(track, *sounding_[track]);
        }
        if (voice.struck) {
            sounding_[track] = voice.struck;
            never_sent_ |= bit;
            // Only a muted voice's note is known to go unheard when the run sounds it on.
            unheard_ = has_voice(muted, track) ? unheard_ | voice_bit(track)
                                               : unheard_ & ~voice_bit(track);
        } else if (voice.blank) {
            sounding_[track].reset();
            never_sent_ &= ~bit;
        }
    }
}

VoiceMask VoiceSounder::heard_voices() const {
    VoiceMask heard = 0;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (sounding_[track] && !has_voice(unheard_, track)) {
            heard |= voice_bit(track);
        }
    }
    return heard;
}

void VoiceSounder::silence(VoiceMask voices, midi::Delivery delivery) {
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(voices, track) && sounding_[track] && !has_voice(unheard_, track)) {
            note_off(track, *sounding_[track], delivery);
            unheard_ |= voice_bit(track);
        }
    }
}

void VoiceSounder::restrike(VoiceMask voices) {
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(voices, track) && sounding_[track]) {
            note_on(nullptr, track, *sounding_[track]);
            unheard_ &= ~voice_bit(track);
        }
    }
}

void VoiceSounder::forget_unheard_notes() {
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(unheard_, track)) {
            sounding_[track].reset();
        }
    }
    unheard_ = 0;
}

void VoiceSounder::release_sounding_notes(midi::Delivery delivery) {
    // Each note leaves the list before its Note Off goes, so that a release tried again
    // after a failed send does not send the earlier Note Offs twice.
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (const auto pitch = std::exchange(sounding_[track], std::nullopt)) {
            note_off(track, *pitch, delivery);
        }
    }
}

}  // namespace sorvane::performance
