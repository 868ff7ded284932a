#pragma once

#include <emscripten/val.h>

#include <string>

#include "workbook_handles.h"

// What the page's score view and position panel show of a sheet, as the desktop's piece
// survey measures it: the note list laid out as a roll, and the length of the music.
namespace sorvane::web {

// Every note a run of `settings` strikes, as sorvane-play --notes lists it with the same
// options, laid out as the desktop's roll: {notes, measures, marks, steps, lowest, highest,
// length, endless, failure, failurePlace, keyNames, voiceNames}. `notes` and `measures` are
// objects of typed arrays, one entry an item (and the notes' cell addresses); times are
// seconds of the run's clock, steps count the sounded steps before.
emscripten::val pieceRoll(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
                          const emscripten::val& settings, const std::string& lang);

// How long a run of `settings` plays once through (one pass of a loop):
// {seconds, steps, endless, failed, known}.
emscripten::val pieceLength(const Workbook& workbook, const RowMap& row_map,
                            const std::string& sheet, const emscripten::val& settings,
                            const std::string& lang);

}  // namespace sorvane::web
