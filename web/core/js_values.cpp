/*
 * Carries bytes, numbers and strings across the border between C++ and JavaScript. Typed memory
 * views serve only as short-lived sources or targets of a copy made in the same function.
 */
#include "js_values.h"

#include <emscripten/wire.h>

#include <cstdint>

namespace sorvane::web {

using emscripten::val;

std::string bytes_from(const val& array) {
    const auto length = array["length"].as<std::size_t>();
    std::string bytes(length, '\0');
    // The string has its full length before the view is made, as the view points straight into its
    // buffer; `set` then writes the array's bytes there.
    val view(emscripten::typed_memory_view(length, reinterpret_cast<std::uint8_t*>(bytes.data())));
    view.call<void>("set", array);
    return bytes;
}

val uint8_array(std::string_view bytes) {
    const val view(emscripten::typed_memory_view(
        bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
    // Constructing a typed array from another one copies the elements, so the result does not
    // depend on `bytes`.
    return val::global("Uint8Array").new_(view);
}

val float64_array(const std::vector<double>& values) {
    const val view(emscripten::typed_memory_view(values.size(), values.data()));
    return val::global("Float64Array").new_(view);
}

val int32_array(const std::vector<std::int32_t>& values) {
    const val view(emscripten::typed_memory_view(values.size(), values.data()));
    return val::global("Int32Array").new_(view);
}

val string_array(const std::vector<std::string>& strings) {
    val array = val::array();
    for (const std::string& text : strings) {
        array.call<void>("push", text);
    }
    return array;
}

double seconds(std::chrono::nanoseconds time) {
    return std::chrono::duration<double>(time).count();
}

bool has(const val& object, const char* name) {
    // Reading a property of undefined or null would throw in JavaScript.
    if (object.isUndefined() || object.isNull()) {
        return false;
    }
    const val value = object[name];
    return !value.isUndefined() && !value.isNull();
}

}  // namespace sorvane::web
