#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "files/file_aside.h"
#include "import/import_plan.h"
#include "score/row_map.h"

// A MIDI file imported whole: read, planned and written as a workbook.
namespace sorvane::import {

// Reads the Standard MIDI File `source`, plans its notation with `options` and writes the
// workbook `target` with the one sheet `sheet` laid out by `row_map`. Each thing the file or
// the workbook does not hold as it should goes to `warn` as it is found: the file's
// irregularities, then the plan's warnings. Returns the plan written. Throws SmfError or
// another text::WordedError with a reason, after the warnings found until then.
ImportPlan import_midi_file(const std::filesystem::path& source, const files::WriteTarget& target,
                            const score::RowMap& row_map, const std::string& sheet,
                            const ImportOptions& options,
                            const std::function<void(const text::Words& warning)>& warn);

}  // namespace sorvane::import
