#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::midi {

// One of the ten instruments the playback window offers: its names in both languages
// and its General MIDI program number (counted from 0).
struct Instrument {
    std::string_view jp;
    std::string_view en;
    int program;
};

// The instruments in display order (not sorted by program number).
extern const std::array<Instrument, 10> INSTRUMENT_TABLE;

// `inst_data`: the ten display names of a language ("jp" or "en"), in display order;
// empty for another language.
std::vector<std::string> inst_data(std::string_view lang);

// `instruments`: the program number of a display name of either language, compared
// exactly; nothing for an unknown name.
std::optional<int> instrument_program(std::string_view name);

}  // namespace sorvane::midi
