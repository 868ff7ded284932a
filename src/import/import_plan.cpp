/*
 * Turns the notes of a parsed MIDI file into the contents of a sheet: tempo, key, step value,
 * measure count and a row of tokens for each voice used. Percussion is dropped, the step is chosen
 * or checked against the measure, and the notes are rounded to steps and given a hand. The key is
 * then found from the rounded lengths, and must be known before any token is written. Last, the
 * notes are sorted by onset and dealt to free voices; those that find none, or lie beyond the
 * keyboard, become warnings in the plan.
 */
#include "import/import_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "midi/short_message.h"
#include "notation/degree_tokens.h"
#include "notation/pitch_tables.h"
#include "text/decimal_text.h"

namespace sorvane::import {

namespace {

constexpr int SEMITONES = 12;
// How far a note may lie from the grid, as a share of a quarter: 30 ticks at a division of 480.
constexpr double TOLERANCE_OF_QUARTER = 1.0 / 16.0;
constexpr double MICROSECONDS_PER_MINUTE = 60e6;
// Note values a step may be, coarse to fine: quarter, eighth, eighth triplet, sixteenth,
// sixteenth triplet, thirty-second, thirty-second triplet, sixty-fourth.
constexpr std::array<int, 8> STEP_VALUES = {4, 8, 12, 16, 24, 32, 48, 64};

// Krumhansl and Kessler's key profiles: how well each degree of the scale fits the key.
constexpr std::array<double, SEMITONES> MAJOR_PROFILE = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                         2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, SEMITONES> MINOR_PROFILE = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                         2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
constexpr int RELATIVE_MAJOR = 3;  // semitones from a minor tonic up to its relative major's

// A note rounded to the step grid. `off` is the first step after the note and at least `on + 1`,
// so each note fills one step or more.
struct Placed {
    int hand = 0;  // 0 right, 1 left
    int pitch = 0;
    std::int64_t on = 0;  // steps
    std::int64_t off = 0;
    double seconds = 0;  // where it begins, for a warning
};

// Tempi and seconds as the sheet and the warnings write them.
std::string decimal(double value) {
    return text::decimal_text(value, 3);
}

// Measures the distance to the nearest multiple of `step`, on either side. 250 ticks on a step of
// 240 are 10 away, and so pass with a tolerance of 30.
bool on_grid(double ticks, double step, double tolerance) {
    return std::abs(ticks - std::round(ticks / step) * step) <= tolerance;
}

// The coarsest step whose grid holds every onset and end, and a whole measure.
int choose_step(const std::vector<SmfNote>& notes, int division, double measure_ticks) {
    const double tolerance = division * TOLERANCE_OF_QUARTER;
    for (const int value : STEP_VALUES) {
        const double step = 4.0 * division / value;
        // The measure gets no musical leeway; 1e-6 only absorbs floating-point error in triplet
        // steps. A 3/8 measure at a division of 480 has 720 ticks: 1.5 quarters, so value 4 is
        // passed over, but 3 eighths, so value 8 can serve.
        if (!on_grid(measure_ticks, step, 1e-6)) {
            continue;
        }
        if (std::all_of(notes.begin(), notes.end(), [&](const SmfNote& note) {
                return on_grid(static_cast<double>(note.on), step, tolerance) &&
                       on_grid(static_cast<double>(note.off), step, tolerance);
            })) {
            return value;
        }
    }
    // No value fitted, so the finest is taken and the notes are rounded to it.
    return STEP_VALUES.back();
}

// Pearson's correlation, from -1 to 1. Subtracting the means and dividing by the spread makes the
// piece's length irrelevant. A flat array has no spread and gives 0 instead of a division by zero.
double correlation(const std::array<double, SEMITONES>& a, const std::array<double, SEMITONES>& b) {
    const double mean_a = std::accumulate(a.begin(), a.end(), 0.0) / SEMITONES;
    const double mean_b = std::accumulate(b.begin(), b.end(), 0.0) / SEMITONES;
    double product = 0, square_a = 0, square_b = 0;
    for (int i = 0; i < SEMITONES; ++i) {
        product += (a[i] - mean_a) * (b[i] - mean_b);
        square_a += (a[i] - mean_a) * (a[i] - mean_a);
        square_b += (b[i] - mean_b) * (b[i] - mean_b);
    }
    return square_a > 0 && square_b > 0 ? product / std::sqrt(square_a * square_b) : 0.0;
}

// The key text of the piece: the major key, or the relative major of the minor key, whose
// profile correlates best with how long each pitch class sounds.
std::string find_key(const std::vector<Placed>& notes) {
    std::array<double, SEMITONES> weights{};
    for (const Placed& note : notes) {
        // Weighted by length in steps, so a long note counts for more than a passing one.
        weights[static_cast<std::size_t>(note.pitch % SEMITONES)] +=
            static_cast<double>(note.off - note.on);
    }
    int best_major_tonic = 0;
    // Below any correlation, so the first candidate is always taken. The strict comparisons that
    // follow keep the earlier candidate on a tie, and major before minor on the same tonic.
    double best = -2.0;
    for (int tonic = 0; tonic < SEMITONES; ++tonic) {
        std::array<double, SEMITONES> rotated{};
        for (int pc = 0; pc < SEMITONES; ++pc) {
            // Brings the candidate tonic to index 0, where the profiles have theirs: for tonic 7,
            // `rotated[0]` is `weights[7]`.
            rotated[static_cast<std::size_t>(pc)] =
                weights[static_cast<std::size_t>((pc + tonic) % SEMITONES)];
        }
        const double major = correlation(rotated, MAJOR_PROFILE);
        const double minor = correlation(rotated, MINOR_PROFILE);
        if (major > best) {
            best = major;
            best_major_tonic = tonic;
        }
        if (minor > best) {
            best = minor;
            // A minor has tonic 9, and (9 + 3) % 12 = 0 is C, its relative major.
            best_major_tonic = (tonic + RELATIVE_MAJOR) % SEMITONES;
        }
    }
    // The result is dereferenced without a test for the end, so KEY_BASE_MIDI must cover all
    // twelve pitch classes. Where entries share a tonic, the first one names the key.
    const auto key = std::find_if(notation::KEY_BASE_MIDI.begin(), notation::KEY_BASE_MIDI.end(),
                                  [best_major_tonic](const auto& entry) {
                                      return entry.tonic % SEMITONES == best_major_tonic;
                                  });
    return std::string(key->key);
}

// Two tracks that hold notes are the two hands, the higher one the right hand.
std::optional<std::pair<int, int>> hand_tracks(const std::vector<SmfNote>& notes) {
    // Only tracks with a note in `notes` get an entry, so a track holding nothing but a tempo or
    // percussion does not count towards the two.
    std::map<int, std::pair<double, int>> by_track;  // track: pitch sum, count
    for (const SmfNote& note : notes) {
        by_track[note.track].first += note.pitch;
        ++by_track[note.track].second;
    }
    if (by_track.size() != 2) {
        return std::nullopt;
    }
    auto first = by_track.begin();
    auto second = std::next(first);
    const double first_mean = first->second.first / first->second.second;
    const double second_mean = second->second.first / second->second.second;
    // On equal means the lower track number is the right hand.
    return first_mean >= second_mean ? std::pair{first->first, second->first}
                                     : std::pair{second->first, first->first};
}

std::string seconds_text(double seconds) {
    return decimal(seconds) + " s";
}

}  // namespace

ImportPlan plan_import(const SmfFile& file, const ImportOptions& options) {
    ImportPlan plan;
    std::vector<SmfNote> notes;
    // Done before anything else, so that drum notes sway neither the step, the hands nor the key.
    for (const SmfNote& note : file.notes) {
        if (note.channel != midi::PERCUSSION_CHANNEL) {
            notes.push_back(note);
        }
    }
    const double division = file.division;
    // Without a tempo event, MIDI's default holds: 500000 microseconds a quarter, which is 120
    // quarters a minute.
    const std::uint32_t tempo =
        file.tempos.empty() ? 500000U : file.tempos.front().microseconds_per_quarter;
    // Compares values, not the number of events, so a file that repeats one tempo gets no warning.
    if (std::any_of(file.tempos.begin(), file.tempos.end(), [tempo](const SmfTempo& other) {
            return other.microseconds_per_quarter != tempo;
        })) {
        plan.warnings.push_back(
            {"import_tempo_changes",
             "the tempo changes; the sheet keeps the first, {} quarter notes a minute",
             {decimal(MICROSECONDS_PER_MINUTE / tempo)}});
    }
    plan.tempo = "4=" + decimal(MICROSECONDS_PER_MINUTE / tempo);
    SmfTimeSignature time;
    if (!file.time_signatures.empty()) {
        time = file.time_signatures.front();
        if (file.time_signatures.size() > 1) {
            plan.warnings.push_back(
                {"import_time_changes",
                 "the time signature changes; the sheet keeps the first, {}",
                 {std::to_string(time.numerator) + "/" + std::to_string(time.denominator)}});
        }
    }
    // In ticks: 6/8 at a division of 480 gives 4 * 480 * 6 / 8 = 1440.
    const double measure_ticks = 4.0 * division * time.numerator / time.denominator;

    int value = 0;
    if (options.grid) {
        // Text that does not begin with a number gives 0, which is not in the list and is refused
        // below.
        value = std::atoi(options.grid->c_str());
        if (std::find(STEP_VALUES.begin(), STEP_VALUES.end(), value) == STEP_VALUES.end()) {
            throw SmfError("import_bad_grid",
                           "the grid {} is none of 4, 8, 12, 16, 24, 32, 48 and 64",
                           {*options.grid});
        }
        // A requested grid must divide the measure exactly, for the same reason as in
        // `choose_step`; here a misfit is an error, as no other value may be tried.
        if (!on_grid(measure_ticks, 4.0 * division / value, 1e-6)) {
            throw SmfError("import_measure_off_grid",
                           "a measure of {} is no whole number of steps of {}",
                           {std::to_string(time.numerator) + "/" + std::to_string(time.denominator),
                            *options.grid});
        }
    } else {
        value = choose_step(notes, file.division, measure_ticks);
    }
    plan.step_value = std::to_string(value);
    // At a division of 480, value 16 makes steps of 120 ticks, and a 3/4 measure of 1440 ticks has
    // 12 of them.
    const double step_ticks = 4.0 * division / value;
    plan.steps_per_measure = std::llround(measure_ticks / step_ticks);
    // Uses the first tempo throughout, so the times in warnings follow the sheet's tempo, even
    // where the file changes its own.
    const double seconds_per_tick = tempo / 1e6 / division;

    const auto hands = hand_tracks(notes);
    std::vector<Placed> placed;
    for (const SmfNote& note : notes) {
        // Both ends are rounded separately, and the end is then pushed past the onset. With steps
        // of 120 ticks, a note from 250 to 290 rounds to 2 and 2, and becomes 2 to 3.
        const std::int64_t on = std::llround(static_cast<double>(note.on) / step_ticks);
        const std::int64_t off = std::max<std::int64_t>(
            on + 1, std::llround(static_cast<double>(note.off) / step_ticks));
        // Without exactly two note tracks the pitch decides, and a note at the split itself goes
        // to the right hand.
        const bool right = hands ? note.track == hands->first : note.pitch >= options.split;
        placed.push_back({right ? 0 : 1, note.pitch, on, off, note.on * seconds_per_tick});
    }
    if (!placed.empty()) {
        plan.key = find_key(placed);
    }
    // Onset order; of notes struck together the right hand's highest and the left hand's
    // lowest first, so that the melody and the bass keep voice 1.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.on != b.on) {
            return a.on < b.on;
        }
        if (a.hand != b.hand) {
            return a.hand < b.hand;
        }
        return a.hand == 0 ? a.pitch > b.pitch : a.pitch < b.pitch;
    });
    std::int64_t end = 0;
    // Takes in all the placed notes, so one left out further down still lengthens the piece.
    for (const Placed& note : placed) {
        end = std::max(end, note.off);
    }
    // A sheet's section tells its measures' width by its first two measure numbers: a piece
    // of one measure gets a silent second one.
    plan.measures =
        std::max<std::int64_t>(2, (end + plan.steps_per_measure - 1) / plan.steps_per_measure);
    // Measures were rounded up: with 16 steps each, an end at 33 gives (33 + 15) / 16 = 3
    // measures, 48 steps. No note's `off` can therefore pass the end of a row.
    const std::int64_t steps = plan.measures * plan.steps_per_measure;
    // For each hand and voice, the first step at which it is free again. One number is enough
    // because the notes come in onset order.
    std::array<std::array<std::int64_t, score::VOICES_PER_HAND>, 2> free_from{};
    for (const Placed& note : placed) {
        if (note.pitch < notation::KEYBOARD_LOW || note.pitch > notation::KEYBOARD_HIGH) {
            plan.warnings.push_back(
                {"import_note_beyond_keyboard",
                 "the note {} at {} is left out: it lies beyond the keyboard",
                 {notation::midi_to_name(note.pitch), seconds_text(note.seconds)}});
            continue;
        }
        auto& voices = free_from[static_cast<std::size_t>(note.hand)];
        // The lowest free voice wins. A voice whose note ends on the very step where this one
        // begins counts as free, so a melody without gaps stays in one voice.
        const auto voice = std::find_if(voices.begin(), voices.end(),
                                        [&note](std::int64_t from) { return from <= note.on; });
        if (voice == voices.end()) {
            plan.warnings.push_back(
                {"import_note_no_voice",
                 "the note {} at {} is left out: every voice of its hand is sounding",
                 {notation::midi_to_name(note.pitch), seconds_text(note.seconds)}});
            continue;
        }
        *voice = note.off;
        const int track =
            score::track_of(note.hand == 0, static_cast<int>(voice - voices.begin()) + 1);
        auto& row = plan.tokens[static_cast<std::size_t>(track)];
        // Sizes the row on its voice's first note; later calls change nothing, as `steps` is
        // fixed. The row of a voice that gets no note is not touched.
        row.resize(static_cast<std::size_t>(steps));
        row[static_cast<std::size_t>(note.on)] = notation::plain_token(note.pitch, plan.key);
        // A note from step 2 to 5 has its token at 2 and "-" at 3 and 4; step 5 is left for the
        // next note.
        for (std::int64_t held = note.on + 1; held < note.off; ++held) {
            row[static_cast<std::size_t>(held)] = "-";
        }
        ++plan.notes;
    }
    return plan;
}

}  // namespace sorvane::import
