// Column resolution over a dense section: twenty written voices in every column, in a
// mix of plain, move, absolute, chord-base, bass, column, neighbour, tag and hold forms.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "notation/column_resolver.h"
#include "score/sheet_layout.h"
#include "xlsx/worksheet.h"

namespace {

using namespace sorvane;

// Fills one section of 480 columns with tokens for twenty voices and times resolving it from left
// to right. Each column is resolved against the state left by the columns before it, then its
// notes and tags are recorded for those after it, so the order of columns and of these steps
// matters. The sheet and the benchmark derive their rows from the same row map and INF row, and
// must go on doing so for the cells to be found.
constexpr std::int64_t INF_ROW = 3;
constexpr std::int64_t COLUMNS = 480;

score::RowMap reference_row_map() {
    score::RowMap map{{"INF", 0},  {"RP", -2}, {"MSR_N", -1}, {"KEY_AB", 1},
                      {"CH_B", 2}, {"BA", 3},  {"TAG_R", 4},  {"TAG_L", 15}};
    // The right voices take offsets 5 to 14 and the left ones 16 to 25, which leaves 15 between
    // them to TAG_L.
    for (int i = 1; i <= 10; ++i) {
        map.emplace("MEL_R_" + std::to_string(i), 4 + i);
        map.emplace("MEL_L_" + std::to_string(i), 15 + i);
    }
    return map;
}

// Two alternating columns of tokens per voice, MEL_R_1..MEL_R_10 then MEL_L_1..MEL_L_10.
constexpr std::array<std::array<const char*, 2>, score::TRACK_COUNT> TOKENS = {{
    {"5", "x1"},   {"^3", "v.2"},    {"[3", "[-5"},      {"#*v3", "#*.2^1"}, {"L3", ":L2"},
    {"F3", "F.1"}, {"#1^2", "#1.3"}, {"*5", "*-3"},      {"B^5", "xB"},      {"#-*^.1", "#-*.3"},
    {"-1", "=5"},  {"v2", "^.1"},    {"[-1", "*[5"},     {":L5", "L3v1"},    {"#2.3", "#2v3"},
    {"-", "5"},    {"*[5", "![1"},   {"#-*.4v.1", "#*"}, {"L.1", "F3"},      {"B", "-B^5"},
}};

xlsx::Worksheet dense_sheet() {
    xlsx::WorksheetBuilder builder;
    builder.set_text(INF_ROW, 1, "***");
    builder.set_text(INF_ROW, 2, "16");
    builder.set_text(INF_ROW, 3, "4=120");
    const auto section = score::make_section(INF_ROW, reference_row_map());
    const char* const degrees = "1p2q34r5s6t7";
    for (std::int64_t col = 1; col <= COLUMNS; ++col) {
        if (col % 16 == 1) {
            builder.set_integer(section.msr_row, col, col / 16 + 1);
            // Columns 1, 17 and 33 get measures 1, 2 and 3 and the keys p, 4 and 6; the keys then
            // repeat, as 16 columns move the index by 4 of 12.
            builder.set_text(section.key_row, col, std::string(1, degrees[col % 12]));
        }
        if (col % 4 == 1) {
            builder.set_text(section.chb_row, col, std::string(1, degrees[(col / 4) % 12]));
            builder.set_text(section.ba_row, col, std::string(1, degrees[(col / 4 + 5) % 12]));
        }
        if (col % 8 == 1) {
            builder.set_text(section.tag_r_row, col, "#1");
            builder.set_text(section.tag_l_row, col, "#2 bass line");
        }
        for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
            // Odd columns take a voice's second token and even ones its first, so the first voice
            // starts with x1 in column 1 and has 5 in column 2.
            builder.set_text(section.track_rows[track], col, TOKENS[track][col % 2]);
        }
    }
    return std::move(builder).build();
}

void BM_ResolveDenseColumns(benchmark::State& state) {
    const auto ws = dense_sheet();
    const auto section = score::make_section(INF_ROW, reference_row_map());
    // Kept across iterations: from the second pass on, column 1 resolves against what column 480
    // left behind, and only the first pass starts from an empty state.
    notation::NotationState notation_state;
    std::int64_t resolved_voices = 0;
    for (auto _ : state) {
        for (std::int64_t col = 1; col <= COLUMNS; ++col) {
            const auto notes = notation::resolve_column(
                ws, section, col, notation::ResolveVariant::performance, notation_state);
            // The walk's bookkeeping: struck notes become previous and sounding notes.
            for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
                // A voice without a note in this column keeps its earlier entries in both arrays.
                if (notes[track]) {
                    notation_state.last_notes[track] = notes[track];
                    notation_state.active_notes[track] = notes[track];
                    ++resolved_voices;
                }
            }
            // Needs this column's notes, so it follows the resolving; whatever it stores can reach
            // the next column at the earliest.
            notation::capture_tags(ws, col, section, notes, notation_state);
            benchmark::DoNotOptimize(notes);
        }
    }
    state.SetItemsProcessed(state.iterations() * COLUMNS);
    state.counters["columns/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * COLUMNS), benchmark::Counter::kIsRate);
    // An average over all passes, not a rate: at most 20, less where a voice yields no note.
    state.counters["voices/column"] = benchmark::Counter(
        static_cast<double>(resolved_voices) / static_cast<double>(state.iterations() * COLUMNS));
}
BENCHMARK(BM_ResolveDenseColumns);

}  // namespace
