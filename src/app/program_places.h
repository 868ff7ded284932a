#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "locations/data_locations.h"
#include "locations/first_start.h"

// The places of the running program: installed, it keeps the user's row map in the user's
// configuration folder and their scores in a Sorvane folder of their documents; run from
// its build folder, everything stays beside it.
namespace sorvane::app {

// The installed places of a program in `program_dir`, the scores folder being "Sorvane" in
// the user's documents folder; all empty when it runs from its build folder.
locations::InstalledPlaces program_places(const std::filesystem::path& program_dir);

// Where Load Sheet File and Save Log start: the scores folder, or the documents folder
// holding it when the user has removed it; empty (the dialog's own choice) when the program
// is not installed.
QString dialog_start_folder(const locations::InstalledPlaces& places);

// The log lines of a first start: the path of each copy made, or "Error: " and why not.
std::vector<std::string> first_start_lines(
    const std::vector<locations::FileCopy>& copies,
    const std::function<std::string(std::string_view)>& text);

}  // namespace sorvane::app
