#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes small workbook packages for tests: named parts zipped into a file.
namespace sorvane::xlsx::testing {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Zips the parts into a fresh file under the test temp folder and gives its path.
std::string write_package(const std::string& file_name, const Parts& parts);

// The parts of a one-sheet workbook around the given sheetData content. `styles` (cellXfs
// and numFmts content of a styles part) and `shared_strings` (the si elements) are left
// out when empty.
Parts one_sheet_parts(const std::string& sheet_data, const std::string& styles = "",
                      const std::string& shared_strings = "", bool date1904 = false);

// One entry of an archive written byte by byte, for archives no zip library would write:
// headers that claim sizes the data does not have, a name given twice.
struct RawEntry {
    std::string name;
    std::string content;
    bool deflate = true;
    std::optional<std::uint32_t> claimed_size;  // the inflated size the headers state
    std::uint32_t extra_compressed = 0;         // added to the compressed size the headers state
};

// The bytes of a zip archive holding the entries in order, each with a correct checksum.
std::string raw_zip(const std::vector<RawEntry>& entries);

}  // namespace sorvane::xlsx::testing
