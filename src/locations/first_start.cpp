#include "locations/first_start.h"

#include <optional>

namespace sorvane::locations {

namespace {

// Copies `from` to `to` unless `to` exists or `from` does not; nothing when nothing was done.
std::optional<FileCopy> copy_once(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
    std::error_code error;
    if (std::filesystem::exists(to, error) || !std::filesystem::is_regular_file(from, error)) {
        return std::nullopt;
    }
    std::filesystem::create_directories(to.parent_path(), error);
    if (!error) {
        // An existing file is never replaced, even one that appeared since the check.
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, error);
    }
    if (error) {
        return FileCopy{
            FileCopy::Status::failed, to,
            "cannot copy " + from.string() + " to " + to.string() + ": " + error.message()};
    }
    return FileCopy{FileCopy::Status::copied, to, {}};
}

}  // namespace

std::vector<FileCopy> first_start(const InstalledPlaces& places) {
    std::vector<FileCopy> copies;
    if (places.shipped_dir.empty() || places.config_dir.empty()) {
        return copies;
    }
    const auto row_map =
        copy_once(places.shipped_dir / ROW_MAP_NAME, places.config_dir / ROW_MAP_NAME);
    if (!row_map) {
        return copies;
    }
    copies.push_back(*row_map);
    // The user's own row map is what marks the first start: a sample they deleted later
    // does not come back.
    if (row_map->status == FileCopy::Status::copied && !places.scores_dir.empty()) {
        if (auto sample = copy_once(places.shipped_dir / SAMPLE_SCORE_NAME,
                                    places.scores_dir / SAMPLE_SCORE_NAME)) {
            copies.push_back(*sample);
        }
    }
    return copies;
}

}  // namespace sorvane::locations
