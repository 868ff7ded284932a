/*
 * Lays a piece's notes out as voices for two staves. `chords_of` clamps the notes to the piece,
 * sorts them so that notes with the same staff, start and end are neighbours, and merges
 * neighbours into chords; `voices_of` then deals each staff's chords out to voices in order of
 * their start. The lower staff's numbering waits for the upper staff's voices, so that numbers
 * stay unique.
 */
#include "musicxml/piano_voices.h"

#include <algorithm>
#include <tuple>

#include "score/voices.h"

namespace sorvane::musicxml {

namespace {

// The lower staff's voices are numbered from 5 on, as notation programs number a piano's.
constexpr int FIRST_LOWER_VOICE = 5;

int staff_of(int track) {
    return score::is_right_hand(track) ? 0 : 1;
}

struct Placed {
    int staff = 0;
    std::int64_t on = 0;
    std::int64_t off = 0;
    int track = 0;
    int pitch = 0;
};

// The notes of each staff grouped into chords, in the order voices take them.
std::array<std::vector<Chord>, 2> chords_of(const std::vector<performance::PieceNote>& notes,
                                            std::int64_t total_steps) {
    std::vector<Placed> placed;
    placed.reserve(notes.size());
    for (const performance::PieceNote& note : notes) {
        const std::int64_t on = std::min(note.on_step, std::max<std::int64_t>(0, total_steps - 1));
        // Both bounds are at least `on + 1`, so a note lasts a step even at the very end: with 16
        // total steps, a note from 20 to 24 becomes 15 to 16.
        const std::int64_t off = std::clamp(note.off_step, on + 1, std::max(on + 1, total_steps));
        placed.push_back({staff_of(note.track), on, off, note.track, note.pitch});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.staff, a.on, a.off, a.track) < std::tie(b.staff, b.on, b.off, b.track);
    });
    std::array<std::vector<Chord>, 2> chords;
    for (const Placed& note : placed) {
        std::vector<Chord>& staff = chords[note.staff];
        // A key two voices strike together is a unison of two voices, not one chord note.
        if (staff.empty() || staff.back().on != note.on || staff.back().off != note.off ||
            std::find(staff.back().pitches.begin(), staff.back().pitches.end(), note.pitch) !=
                staff.back().pitches.end()) {
            staff.push_back({note.on, note.off, {}, note.track});
        }
        staff.back().pitches.push_back(note.pitch);
    }
    for (std::vector<Chord>& staff : chords) {
        for (Chord& chord : staff) {
            std::sort(chord.pitches.begin(), chord.pitches.end());
        }
        // Voices are dealt out by start, then by voice row. The sort above put the end before the
        // track, as grouping needs; being stable, this one leaves chords equal in both in order of
        // their end.
        std::stable_sort(staff.begin(), staff.end(), [](const Chord& a, const Chord& b) {
            return std::tie(a.on, a.first_track) < std::tie(b.on, b.first_track);
        });
    }
    return chords;
}

std::vector<StaffVoice> voices_of(std::vector<Chord> chords, int first_number) {
    std::vector<StaffVoice> voices{StaffVoice{first_number, {}}};
    for (Chord& chord : chords) {
        auto free = std::find_if(voices.begin(), voices.end(), [&chord](const StaffVoice& voice) {
            // An end is exclusive: a chord that ends at step 4 leaves its voice free for one that
            // begins at 4.
            return voice.chords.empty() || voice.chords.back().off <= chord.on;
        });
        if (free == voices.end()) {
            voices.push_back({first_number + static_cast<int>(voices.size()), {}});
            free = voices.end() - 1;
        }
        free->chords.push_back(std::move(chord));
    }
    return voices;
}

}  // namespace

PianoStaves piano_voices(const std::vector<performance::PieceNote>& notes,
                         std::int64_t total_steps) {
    auto chords = chords_of(notes, total_steps);
    PianoStaves staves;
    staves[0] = voices_of(std::move(chords[0]), 1);
    // With six upper voices, numbered 1 to 6, the lower staff begins at 7 instead of 5.
    const int lower = std::max(FIRST_LOWER_VOICE, static_cast<int>(staves[0].size()) + 1);
    staves[1] = voices_of(std::move(chords[1]), lower);
    return staves;
}

}  // namespace sorvane::musicxml
