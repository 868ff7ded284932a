// Importing a MIDI file of 10,000 notes: reading it, planning its notation, and the whole
// import with the workbook written.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../../tests/notation/notation_fixture.h"
#include "import/import_plan.h"
#include "import/score_workbook.h"
#include "import/smf_reader.h"

namespace {

using namespace sorvane;

// Builds a two-track Standard MIDI File as a byte string in memory and times the import of it,
// once as far as the plan and once on to a workbook on disk. The delta times and the fixed-width
// header fields have an encoder each, and the generator joins their output with the note events.
// Both benchmarks make the bytes before their timed loop, so the figures leave that work out.
constexpr int NOTES = 10000;
constexpr int DIVISION = 480;

// Seven bits go in each byte, the lowest group last, with the top bit set on every byte but the
// last. For 480 the last byte is 0x60, and the 3 left over goes in front as 0x83; 0 still gives
// one zero byte.
std::string variable_length(std::uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    }
    return bytes;
}

std::string big_endian(std::uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Two hands: a melody of eighths and sixteenths over a bass and a chord of two a beat.
std::string ten_thousand_notes() {
    std::string melody;
    std::string accompaniment;
    int melody_notes = 0;
    // Tested once a beat, so the total runs slightly past NOTES: two beats add nine notes, 2,222
    // beats make 9,999, and one more beat of four ends at 10,003.
    for (int beat = 0; melody_notes + beat * 3 < NOTES; ++beat) {
        const bool split = beat % 2 == 1;
        for (int part = 0; part < (split ? 2 : 1); ++part) {
            const int key = 67 + (beat * 5 + part * 2) % 14;
            const int length = split ? DIVISION / 2 : DIVISION;
            melody += variable_length(0) + std::string{'\x90', static_cast<char>(key), '\x50'};
            melody += variable_length(static_cast<std::uint32_t>(length)) +
                      std::string{'\x80', static_cast<char>(key), '\x40'};
            ++melody_notes;
        }
        const int root = 43 + (beat * 7) % 12;
        for (const int key : {root, root + 7, root + 16}) {
            accompaniment +=
                variable_length(0) + std::string{'\x91', static_cast<char>(key), '\x40'};
        }
        // Only the first Note Off carries the beat's 480 ticks; the other two follow at delta 0,
        // so the three notes end together.
        accompaniment +=
            variable_length(DIVISION) + std::string{'\x81', static_cast<char>(root), '\x40'};
        accompaniment +=
            variable_length(0) + std::string{'\x81', static_cast<char>(root + 7), '\x40'};
        accompaniment +=
            variable_length(0) + std::string{'\x81', static_cast<char>(root + 16), '\x40'};
    }
    // Appended before the sizes are taken, since a track's length counts its end event. The braced
    // list keeps the zero byte, which a string built from a plain literal would drop.
    const std::string end = variable_length(0) + std::string{'\xFF', '\x2F', '\x00'};
    melody += end;
    accompaniment += end;
    return "MThd" + big_endian(6, 4) + big_endian(1, 2) + big_endian(2, 2) +
           big_endian(DIVISION, 2) + "MTrk" +
           big_endian(static_cast<std::uint32_t>(melody.size()), 4) + melody + "MTrk" +
           big_endian(static_cast<std::uint32_t>(accompaniment.size()), 4) + accompaniment;
}

void BM_ReadAndPlan(benchmark::State& state) {
    const std::string bytes = ten_thousand_notes();
    std::size_t notes = 0;
    for (auto _ : state) {
        const import::ImportPlan plan = import::plan_import(import::read_smf(bytes));
        notes = plan.notes;
    }
    state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_ReadAndPlan)->Unit(benchmark::kMillisecond);

void BM_ImportToWorkbook(benchmark::State& state) {
    const std::string bytes = ten_thousand_notes();
    const auto row_map = notation::testing::reference_row_map();
    const auto target = std::filesystem::temp_directory_path() / "sorvane_import_bench.xlsx";
    for (auto _ : state) {
        const import::ImportPlan plan = import::plan_import(import::read_smf(bytes));
        import::write_score_workbook(plan, row_map, "Bench", target);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
    std::filesystem::remove(target);
}
BENCHMARK(BM_ImportToWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
