#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_aside.h"
#include "import/import_plan.h"
#include "score/row_map.h"

// An import plan written as a score workbook laid out by the row map.
namespace sorvane::import {

// A sheet name a workbook takes, made from `name` (a file's name): the characters a sheet
// name may not hold ([]:*?/\) become spaces, and it is cut to 31 characters; "Imported"
// when nothing is left.
std::string sheet_name_from(std::string_view name);

// Writes `plan` as the one playable sheet `sheet_name` of a new workbook at `target`:
// sections of the row map's shape, one below the other, each of a few measures (as many as
// read comfortably in a spreadsheet window), the measure numbers in the measure row, "***"
// in column A of each section's first row (A3 for the first), the step value and tempo in
// B3 and C3, the key at the first measure, the voices' tokens in their rows, and row labels
// in column A. The file is written aside and takes the name once complete, by the rules
// every file Sorvane writes follows (`files::write_file_aside`). Throws
// std::runtime_error with a reason when the row map cannot hold the plan or the file cannot
// be written.
void write_score_workbook(const ImportPlan& plan, const score::RowMap& row_map,
                          const std::string& sheet_name, const files::WriteTarget& target);

}  // namespace sorvane::import
