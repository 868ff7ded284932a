/*
 * Holds the fixed table of instruments and answers two questions from it by scanning: the names in
 * one language, and the program number behind a name.
 */
#include "midi/instruments.h"

namespace sorvane::midi {

// The row order is the display order, so Trumpet (56) stands before Strings (48); sorting by
// number would reorder the names `inst_data` returns.
const std::array<Instrument, 10> INSTRUMENT_TABLE = {{
    {"ピアノ", "Piano", 0},
    {"電子ピアノ", "E.Piano", 5},
    {"オルガン", "Organ", 19},
    {"ギター", "Guitar", 24},
    {"ベース", "Bass", 33},
    {"トランペット", "Trumpet", 56},
    {"ストリングス", "Strings", 48},
    {"ハープ", "Harp", 46},
    {"オルゴール", "Music Box", 10},
    {"オカリナ", "Ocarina", 79},
}};

std::vector<std::string> inst_data(std::string_view lang) {
    std::vector<std::string> names;
    if (lang != "jp" && lang != "en") {
        return names;
    }
    for (const Instrument& instrument : INSTRUMENT_TABLE) {
        names.emplace_back(lang == "jp" ? instrument.jp : instrument.en);
    }
    return names;
}

std::optional<int> instrument_program(std::string_view name) {
    for (const Instrument& instrument : INSTRUMENT_TABLE) {
        if (name == instrument.jp || name == instrument.en) {
            return instrument.program;
        }
    }
    return std::nullopt;
}

}  // namespace sorvane::midi
