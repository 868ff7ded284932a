#pragma once

#include <string_view>

namespace sorvane::score {

// Whether a cell text counts as empty in a score sheet: the empty text, or "None" (the
// text that an empty value has always printed as in score sheets).
inline bool is_blank_text(std::string_view text) {
    return text.empty() || text == "None";
}

}  // namespace sorvane::score
