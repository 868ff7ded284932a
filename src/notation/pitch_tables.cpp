#include "notation/pitch_tables.h"

#include <algorithm>

namespace sorvane::notation {

const std::array<DegreeEntry, 12> NOTE_MAP = {{{"1", 0},
                                               {"p", 1},
                                               {"2", 2},
                                               {"q", 3},
                                               {"3", 4},
                                               {"4", 5},
                                               {"r", 6},
                                               {"5", 7},
                                               {"s", 8},
                                               {"6", 9},
                                               {"t", 10},
                                               {"7", 11}}};

const std::array<OctaveEntry, 8> OCT_MAP = {
    {{"%", -48}, {"\\", -36}, {"=", -24}, {"-", -12}, {"+", 12}, {"x", 24}, {"&", 36}, {"$", 48}}};

// Each key is a degree of C; the keys from "5" up sit an octave lower so that every tonic
// stays within a fifth of middle C.
const std::array<KeyEntry, 12> KEY_BASE_MIDI = {{{"1", 60},
                                                 {"p", 61},
                                                 {"2", 62},
                                                 {"q", 63},
                                                 {"3", 64},
                                                 {"4", 65},
                                                 {"r", 66},
                                                 {"5", 55},
                                                 {"s", 56},
                                                 {"6", 57},
                                                 {"t", 58},
                                                 {"7", 59}}};

namespace {

constexpr Pitch DEFAULT_TONIC = 60;

constexpr std::array<std::string_view, 12> PITCH_CLASS_NAMES = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};

// Semitones of a single degree character; -1 for any other character. Called on every
// token, so it avoids walking the table.
constexpr int degree_of_char(char c) {
    switch (c) {
        case '1':
            return 0;
        case 'p':
            return 1;
        case '2':
            return 2;
        case 'q':
            return 3;
        case '3':
            return 4;
        case '4':
            return 5;
        case 'r':
            return 6;
        case '5':
            return 7;
        case 's':
            return 8;
        case '6':
            return 9;
        case 't':
            return 10;
        case '7':
            return 11;
        default:
            return -1;
    }
}

}  // namespace

std::optional<int> degree_semitones(std::string_view text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    const int semitones = degree_of_char(text[0]);
    if (semitones < 0) {
        return std::nullopt;
    }
    return semitones;
}

std::optional<int> leading_octave_shift(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // The marks are single characters, so at most one of them can match; the switch
    // mirrors OCT_MAP and spares the hot path a walk over the table.
    switch (text[0]) {
        case '%':
            return -48;
        case '\\':
            return -36;
        case '=':
            return -24;
        case '-':
            return -12;
        case '+':
            return 12;
        case 'x':
            return 24;
        case '&':
            return 36;
        case '$':
            return 48;
        default:
            return std::nullopt;
    }
}

bool is_hold_marker(std::string_view token) {
    return token == "-" || token == "U" || token == "|" || token == "^" || token == "v";
}

namespace {

const KeyEntry* find_key(std::string_view key) {
    if (key.size() != 1) {
        return nullptr;
    }
    const auto it = std::find_if(KEY_BASE_MIDI.begin(), KEY_BASE_MIDI.end(),
                                 [key](const KeyEntry& entry) { return entry.key == key; });
    return it == KEY_BASE_MIDI.end() ? nullptr : &*it;
}

}  // namespace

bool is_known_key(std::string_view key) {
    return find_key(key) != nullptr;
}

Pitch key_tonic(std::string_view key) {
    const KeyEntry* entry = find_key(key);
    return entry == nullptr ? DEFAULT_TONIC : entry->tonic;
}

std::string midi_to_name(Pitch pitch) {
    // Floored division keeps the pitch class in 0..11 for negative pitches as well.
    const Pitch pitch_class = ((pitch % 12) + 12) % 12;
    const Pitch octave = (pitch - pitch_class) / 12 - 1;
    std::string name(PITCH_CLASS_NAMES[static_cast<std::size_t>(pitch_class)]);
    name += std::to_string(octave);
    return name;
}

Pitch clamp_to_keyboard(Pitch pitch) {
    return std::max(KEYBOARD_LOW, std::min(KEYBOARD_HIGH, pitch));
}

}  // namespace sorvane::notation
