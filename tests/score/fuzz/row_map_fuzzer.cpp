// Arbitrary bytes as the text of a row-map file. The parser either refuses the text as not
// UTF-8 or gives maps that agree with each other: every offset is its entry's distance
// from INF, and without INF there are no offsets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "score/row_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sorvane::score::parse_row_map;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    try {
        const auto maps = parse_row_map(content);
        const auto inf = maps.raw.find("INF");
        if (inf == maps.raw.end()) {
            if (!maps.offsets.empty())
                std::abort();
            return 0;
        }
        if (maps.offsets.size() != maps.raw.size())
            std::abort();
        for (const auto& [name, value] : maps.raw) {
            if (maps.offsets.at(name) != value - inf->second)
                std::abort();
        }
    } catch (const std::runtime_error&) {
        // Text that is not UTF-8 is refused as a whole; that is the one failure allowed.
    }
    return 0;
}
