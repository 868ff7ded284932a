/*
 * Chooses at compile time what converts doubles: the portable routines under Emscripten, the
 * standard library's charconv elsewhere.
 */
#include "text/real_chars.h"

namespace sorvane::text {

// Emscripten's C++ library declares the floating-point forms but has none.
#ifdef __EMSCRIPTEN__

std::from_chars_result read_real_chars(const char* first, const char* last, double& value) {
    return read_real_chars_portably(first, last, value);
}

std::to_chars_result write_real_chars(char* first, char* last, double value) {
    return write_real_chars_portably(first, last, value);
}

#else

std::from_chars_result read_real_chars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

std::to_chars_result write_real_chars(char* first, char* last, double value) {
    // Without the explicit format, to_chars would pick the shorter notation, 125 as "125" instead
    // of "1.25e+02", and the two builds would differ.
    return std::to_chars(first, last, value, std::chars_format::scientific);
}

#endif

}  // namespace sorvane::text
