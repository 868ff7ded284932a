#pragma once

// Reads a Standard MIDI File back for the tests through the importer's reader: its header,
// its tempo and its notes with their ticks. A written file must be regular: every Note Off
// has its Note On, every track ends with its End of Track and nothing follows it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/smf_reader.h"

namespace sorvane::exporting::testing {

struct FileNote {
    int pitch;
    int velocity;
    std::int64_t on;   // tick
    std::int64_t off;  // tick

    friend bool operator==(const FileNote&, const FileNote&) = default;
};

struct ReadFile {
    int format = -1;
    int division = 0;
    std::vector<std::uint32_t> tempos;     // every Set Tempo, in order
    std::vector<int> programs;             // every Program Change
    std::vector<FileNote> notes;           // in the order of their Note Ons
    std::vector<std::int64_t> track_ends;  // the tick of each End of Track
};

inline ReadFile read_midi_file(const std::string& bytes) {
    ReadFile file;
    try {
        const import::SmfFile read = import::read_smf(bytes);
        EXPECT_TRUE(read.irregularities.empty()) << read.irregularities.front().in_english();
        file.format = read.format;
        file.division = read.division;
        for (const import::SmfTempo& tempo : read.tempos) {
            file.tempos.push_back(tempo.microseconds_per_quarter);
        }
        file.programs = read.programs;
        for (const import::SmfNote& note : read.notes) {
            file.notes.push_back({note.pitch, note.velocity, note.on, note.off});
        }
        file.track_ends = read.track_ends;
    } catch (const import::SmfError& error) {
        ADD_FAILURE() << error.what();
    }
    return file;
}

}  // namespace sorvane::exporting::testing
