/*
 * Picks the path of the row map, reads it, reports the outcome and hands back the offsets alone. A
 * path given in `conf` is used as it stands, without a look at the installed places.
 */
#include "tool_row_map.h"

#include <filesystem>
#include <iostream>

#include "diagnostics/outcome_lines.h"
#include "locations/data_locations.h"
#include "score/row_map_file.h"
#include "texts/interface_texts.h"
#include "tool_directory.h"

namespace sorvane::tools {

score::RowMap load_tool_row_map(const std::optional<std::string>& conf, std::string_view lang) {
    // Installed, the tool reads the row map the program reads; it copies nothing.
    const auto dir = tool_directory();
    const auto path =
        conf ? std::filesystem::path(*conf)
             : locations::row_map_path(
                   dir, locations::installed_places(dir, locations::process_environment(), {}));
    auto reading = score::read_row_map_file(path);
    for (const std::string& line :
         diagnostics::row_map_lines(reading, true, texts::lookup_in(lang))) {
        std::cerr << line << '\n';
    }
    // Moved out last, because the lines above are built from the whole reading.
    return std::move(reading.maps.offsets);
}

}  // namespace sorvane::tools
