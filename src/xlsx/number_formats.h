#pragma once

#include <cstdint>
#include <string_view>

namespace sorvane::xlsx {

// What a number format makes of a number: a plain number, a point in time (date, time or
// both) or an elapsed duration ("[h]:mm:ss").
enum class NumberFormatClass : std::uint8_t { plain, date_time, elapsed };

// The class of a built-in format id (14..22, 27..36, 45..47 and 50..58 show dates or times).
NumberFormatClass classify_builtin_format(long id);

// The class of a format code: a date/time when its first section has a date or time letter
// (d, m, h, y, s) outside quoted text, brackets and escaped characters; elapsed when it
// holds [h], [m] or [s].
NumberFormatClass classify_format_code(std::string_view code);

}  // namespace sorvane::xlsx
