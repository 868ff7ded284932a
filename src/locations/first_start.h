#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "locations/data_locations.h"

// The first start of an installed program: the user gets a row map of their own to edit,
// and the sample score beside their own scores, where Load Sheet File starts.
namespace sorvane::locations {

// One copy the first start made, or failed to make.
struct FileCopy {
    enum class Status { copied, failed };
    Status status = Status::copied;
    std::filesystem::path to;
    std::string reason;  // why the copy failed; empty otherwise
};

// Copies the shipped row map into the user's configuration folder when the user has none
// yet, and then, on that first start only, the sample score into the scores folder unless
// a file of its name is there. Creates the folders it needs; never overwrites a file and
// never throws. Gives the copies made and failed, in that order; nothing when the program
// is not installed or the user already has a row map.
std::vector<FileCopy> first_start(const InstalledPlaces& places);

}  // namespace sorvane::locations
