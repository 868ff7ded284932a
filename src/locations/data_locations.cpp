/*
 * Works out where the program's data lies from the folder it runs from, the environment and a
 * scores folder the caller gives. The presence of the shipped folder decides whether the installed
 * places are filled in. Those places then set the candidates for the row map, which are checked on
 * disk in order. Nothing is created or written here, and an empty path stands for a place that
 * does not apply.
 */
#include "locations/data_locations.h"

#include <cstdlib>

namespace sorvane::locations {

namespace {

// An environment value that names an absolute folder, or nothing.
std::optional<std::filesystem::path> absolute_folder(const EnvLookup& env, const char* name) {
    const char* value = env(name);
    // An empty value counts as unset, so an empty XDG_CONFIG_HOME still lets HOME be tried.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path folder(value);
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

EnvLookup process_environment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::filesystem::path shipped_dir_for(const std::filesystem::path& program_dir) {
    // Only the text is worked on, so links are not resolved and the folder need not exist:
    // /usr/bin gives /usr/share/sorvane.
    return (program_dir / SORVANE_SHIPPED_FROM_BIN).lexically_normal();
}

std::filesystem::path user_config_dir(const EnvLookup& env) {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directories say.
    if (const auto config_home = absolute_folder(env, "XDG_CONFIG_HOME")) {
        return *config_home / "sorvane";
    }
    if (const auto home = absolute_folder(env, "HOME")) {
        return *home / ".config" / "sorvane";
    }
    return {};
}

InstalledPlaces installed_places(const std::filesystem::path& program_dir, const EnvLookup& env,
                                 const std::filesystem::path& scores_dir) {
    const auto shipped = shipped_dir_for(program_dir);
    std::error_code error;
    // With the error code, a folder that cannot be examined counts as not installed instead of
    // throwing.
    if (!std::filesystem::is_directory(shipped, error)) {
        return {};
    }
    return {shipped, user_config_dir(env), scores_dir};
}

std::vector<std::filesystem::path> row_map_candidates(const std::filesystem::path& program_dir,
                                                      const InstalledPlaces& places) {
    std::vector<std::filesystem::path> candidates;
    // The order is the precedence: the user's map hides one beside the program, which hides the
    // shipped one.
    for (const auto* folder : {&places.config_dir, &program_dir, &places.shipped_dir}) {
        if (!folder->empty()) {
            candidates.push_back(*folder / ROW_MAP_NAME);
        }
    }
    return candidates;
}

std::optional<std::filesystem::path> first_existing(
    const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        // An unreadable folder on the way counts as nothing there; the next place is tried.
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path row_map_path(const std::filesystem::path& program_dir,
                                   const InstalledPlaces& places) {
    return first_existing(row_map_candidates(program_dir, places))
        .value_or(program_dir / ROW_MAP_NAME);
}

}  // namespace sorvane::locations
