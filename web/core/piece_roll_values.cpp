/*
 * Lays out a sheet's notes, played measures and marks, or the length of its music, as plain
 * JavaScript objects. pieceRoll collects the notes with piece_notes, wraps them in a PieceRoll for
 * the step count and the pitch range, and fills one result through the column helpers; pieceLength
 * only measures. Notes and measures travel as columns, one array a field, so entry i of each
 * column belongs to item i. Both run inside guarded, so an exception from the settings or the
 * sheet reaches the page as an Error.
 */
#include "piece_roll_values.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/cell_address.h"
#include "js_settings.h"
#include "js_values.h"
#include "notation/pitch_tables.h"
#include "performance/performance_length.h"
#include "performance/piece_roll.h"
#include "performance/run_control.h"
#include "score/voices.h"

namespace sorvane::web {

namespace {

using emscripten::val;
using performance::PieceNote;
using performance::PlayedMeasure;

// MIDI key numbers run from 0 to 127, so a note's pitch is also its index in the list of key
// names.
constexpr int KEYS = 128;

// One typed array of a field of every item, named `name` in `object`.
template <typename Item, typename Field>
void set_column(val& object, const char* name, const std::vector<Item>& items, Field field) {
    std::vector<std::int32_t> values;
    values.reserve(items.size());
    for (const Item& item : items) {
        // The page gets 32-bit entries, so a wider field is narrowed here and has to fit: values
        // up to 2147483647 pass unchanged.
        values.push_back(static_cast<std::int32_t>(field(item)));
    }
    object.set(name, int32_array(values));
}

// Times get columns of doubles, as an Int32Array would drop the fraction: 1.5 seconds stays 1.5.
template <typename Item, typename Field>
void set_seconds(val& object, const char* name, const std::vector<Item>& items, Field field) {
    std::vector<double> values;
    values.reserve(items.size());
    for (const Item& item : items) {
        values.push_back(seconds(field(item)));
    }
    object.set(name, float64_array(values));
}

val note_columns(const std::vector<PieceNote>& notes) {
    val columns = val::object();
    columns.set("count", static_cast<double>(notes.size()));
    set_column(columns, "voice", notes, [](const PieceNote& n) { return n.track; });
    set_column(columns, "rightHand", notes,
               [](const PieceNote& n) { return score::is_right_hand(n.track) ? 1 : 0; });
    set_column(columns, "pitch", notes, [](const PieceNote& n) { return n.pitch; });
    set_column(columns, "velocity", notes, [](const PieceNote& n) { return n.velocity; });
    set_seconds(columns, "on", notes, [](const PieceNote& n) { return n.on; });
    set_seconds(columns, "off", notes, [](const PieceNote& n) { return n.off; });
    set_column(columns, "onStep", notes, [](const PieceNote& n) { return n.on_step; });
    set_column(columns, "offStep", notes, [](const PieceNote& n) { return n.off_step; });
    set_column(columns, "section", notes, [](const PieceNote& n) { return n.section; });
    set_column(columns, "measure", notes, [](const PieceNote& n) { return n.measure; });
    set_column(columns, "step", notes, [](const PieceNote& n) { return n.step; });
    set_column(columns, "row", notes, [](const PieceNote& n) { return n.row; });
    set_column(columns, "column", notes, [](const PieceNote& n) { return n.column; });
    // Addresses are text and cannot go into a typed array; they are built in the order of `notes`,
    // so they share its index with the other columns.
    std::vector<std::string> cells;
    cells.reserve(notes.size());
    for (const PieceNote& note : notes) {
        cells.push_back(check::cell_address(note.row, note.column));
    }
    columns.set("cell", string_array(cells));
    return columns;
}

val measure_columns(const std::vector<PlayedMeasure>& measures) {
    val columns = val::object();
    columns.set("count", static_cast<double>(measures.size()));
    set_column(columns, "section", measures, [](const PlayedMeasure& m) { return m.section; });
    set_column(columns, "number", measures, [](const PlayedMeasure& m) { return m.measure; });
    set_column(columns, "firstStep", measures, [](const PlayedMeasure& m) { return m.first_step; });
    set_column(columns, "steps", measures, [](const PlayedMeasure& m) { return m.steps; });
    set_column(columns, "stepsBefore", measures,
               [](const PlayedMeasure& m) { return m.steps_before; });
    set_seconds(columns, "start", measures, [](const PlayedMeasure& m) { return m.start; });
    return columns;
}

val mark_list(const std::vector<performance::PieceMark>& marks) {
    val list = val::array();
    for (const performance::PieceMark& mark : marks) {
        val entry = val::object();
        // A double is JavaScript's own number type and holds whole steps exactly up to 2 to the
        // power 53.
        entry.set("step", static_cast<double>(mark.step));
        entry.set("text", mark.text);
        list.call<void>("push", entry);
    }
    return list;
}

// The pitch axis and a note's description name its key as the desktop's do.
val key_names() {
    std::vector<std::string> names;
    for (int key = 0; key < KEYS; ++key) {
        names.push_back(notation::midi_to_name(key));
    }
    return string_array(names);
}

// "R_3" for MEL_R_3: a voice as the log names it.
val voice_names() {
    std::vector<std::string> names;
    for (const std::string_view track : score::TRACK_NAMES) {
        // Drops a prefix of exactly four characters: a longer prefix would leave a piece of itself
        // in the name, and a track name shorter than four would throw std::out_of_range. The list
        // keeps the order of TRACK_NAMES.
        names.emplace_back(track.substr(4));
    }
    return string_array(names);
}

}  // namespace

val pieceRoll(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
              const val& settings, const std::string& lang) {
    return guarded([&] {
        const auto worksheet = workbook.sheet(sheet);
        performance::RunControl control;
        const performance::PieceRoll roll(std::make_shared<const performance::PieceNotes>(
            performance::piece_notes(*worksheet, row_map.offsets,
                                     settings_from(settings, checked_language(lang)), control)));
        const performance::PieceNotes& piece = roll.piece();
        val result = val::object();
        result.set("notes", note_columns(piece.notes));
        result.set("measures", measure_columns(piece.measures));
        result.set("marks", mark_list(piece.marks));
        result.set("steps", static_cast<double>(roll.steps()));
        result.set("lowest", roll.lowest_pitch());
        result.set("highest", roll.highest_pitch());
        result.set("length", seconds(piece.length));
        result.set("endless", piece.endless);
        // A failure in the piece is part of the result, not an exception: the page gets null when
        // there is none, and otherwise the message beside the lists. Only what is thrown, such as
        // a refused setting, becomes an Error.
        result.set("failure", piece.failure ? val(*piece.failure) : val::null());
        result.set("failurePlace", piece.failure_place);
        result.set("keyNames", key_names());
        result.set("voiceNames", voice_names());
        return result;
    });
}

// Builds no note columns, but reads the settings just as pieceRoll does, so both refuse the same
// settings objects.
val pieceLength(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
                const val& settings, const std::string& lang) {
    return guarded([&] {
        const auto worksheet = workbook.sheet(sheet);
        performance::RunControl control;
        const performance::PerformanceLength length = performance::measure_performance(
            *worksheet, row_map.offsets, settings_from(settings, checked_language(lang)), control);
        val result = val::object();
        result.set("seconds", seconds(length.total));
        result.set("steps", static_cast<double>(length.steps));
        result.set("endless", length.endless);
        result.set("failed", length.failed);
        result.set("known", length.known());
        return result;
    });
}

}  // namespace sorvane::web
