#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Where the row map and the sample score are. Run from its build folder, a program keeps
// them beside itself; installed, it reads the shipped copies under <prefix>/share/sorvane
// and keeps the user's own in the user's folders, never writing beside itself.
namespace sorvane::locations {

inline constexpr std::string_view ROW_MAP_NAME = "sorvane.conf";
inline constexpr std::string_view SAMPLE_SCORE_NAME = "ode_to_joy.xlsx";

// The folders of an installed program; all empty when it runs from its build folder.
struct InstalledPlaces {
    std::filesystem::path shipped_dir;  // the shipped row map and sample, read only
    std::filesystem::path config_dir;   // the user's row map, e.g. ~/.config/sorvane
    std::filesystem::path scores_dir;   // the user's scores, where the file dialogs start
};

// Reads an environment variable: its value, or null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The environment of this process.
EnvLookup process_environment();

// The shipped data folder of a program in `program_dir` (<prefix>/share/sorvane for
// <prefix>/bin), whether it exists or not.
std::filesystem::path shipped_dir_for(const std::filesystem::path& program_dir);

// The user's configuration folder for Sorvane: $XDG_CONFIG_HOME/sorvane, or
// $HOME/.config/sorvane when XDG_CONFIG_HOME is unset, empty or relative; empty when
// neither gives an absolute folder.
std::filesystem::path user_config_dir(const EnvLookup& env);

// The places of a program in `program_dir`: the installed ones when its shipped data folder
// exists, with the configuration folder read from `env` and `scores_dir` as given; all
// empty otherwise, so that a program in its build folder behaves as it always has.
InstalledPlaces installed_places(const std::filesystem::path& program_dir, const EnvLookup& env,
                                 const std::filesystem::path& scores_dir);

// Where the row map may be, in the order it is looked for: the user's configuration
// folder, beside the program, the shipped data folder; a place left empty is skipped.
std::vector<std::filesystem::path> row_map_candidates(const std::filesystem::path& program_dir,
                                                      const InstalledPlaces& places);

// The first of `candidates` that exists (a broken link does not), or nothing.
std::optional<std::filesystem::path> first_existing(
    const std::vector<std::filesystem::path>& candidates);

// The row map to read: the first candidate that exists, or the one beside the program,
// which the "not found" message names, when none does.
std::filesystem::path row_map_path(const std::filesystem::path& program_dir,
                                   const InstalledPlaces& places);

}  // namespace sorvane::locations
