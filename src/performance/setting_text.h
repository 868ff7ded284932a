#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "performance/setting_bounds.h"

namespace sorvane::performance {

// The settings of a run as a person types them, read the same way by the playback window,
// the practice panel and sorvane-play: white space around the number is ignored, a sign
// may stand before it ("+2", "-3"), a real may have a point or an exponent ("1.5", "2e1").
// "inf", "nan" and anything else that is no finite number are no setting.

// A finite real, or nothing.
std::optional<double> read_real_setting(std::string_view text);

// A whole-number setting within its bounds: a real, or a whole number too long for 64
// bits, is cut toward zero. Nothing when the text is no finite number.
std::optional<std::int64_t> read_whole_setting(std::string_view text, WholeSetting setting);

// As above, but a text that is no finite number is refused: std::invalid_argument with
// "NAME is not a number: "TEXT"", naming the setting as its reader shows it.
double speed_setting(std::string_view text, std::string_view name);
std::int64_t whole_setting(std::string_view text, WholeSetting setting, std::string_view name);

}  // namespace sorvane::performance
