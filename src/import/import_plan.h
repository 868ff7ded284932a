#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/smf_reader.h"
#include "score/voices.h"
#include "text/worded_error.h"

// A MIDI file's notes as the notation writes them: a grid of steps, the tempo, the key, the
// time signature's measures, and for every voice row the token of each step.
namespace sorvane::import {

struct ImportOptions {
    // The step's note value ("16"); none: the coarsest grid the notes fit.
    std::optional<std::string> grid;
    // The lowest key of the right hand when the hands are split by pitch.
    int split = 60;
};

struct ImportPlan {
    std::string step_value = "16";  // the note value of one step, as the step cell holds it
    std::string tempo = "4=120";    // as the tempo cell holds it
    std::string key = "1";          // as the key row holds it
    std::int64_t steps_per_measure = 16;
    std::int64_t measures = 1;
    // For each voice row (R_1..R_10, L_1..L_10), the token of each step; empty: no cell.
    std::vector<std::vector<std::string>> tokens =
        std::vector<std::vector<std::string>>(score::TRACK_COUNT);
    std::size_t notes = 0;              // the notes written
    std::vector<text::Words> warnings;  // what the workbook does not hold as the file does
};

// Plans the notation of `file`: every channel but percussion (channel 10); the step as the
// coarsest note value on whose grid every onset and end falls within a sixteenth of a quarter
// note (or `options.grid`), each note snapped to the nearest step; the first tempo and time
// signature; the key by key-profile correlation (a minor key written in its relative major);
// the hands by their tracks when two tracks hold notes, else split at `options.split`; each
// note in the lowest voice row of its hand that is free when it begins. Throws SmfError
// with a reason when the file cannot be written in the notation.
ImportPlan plan_import(const SmfFile& file, const ImportOptions& options = {});

}  // namespace sorvane::import
