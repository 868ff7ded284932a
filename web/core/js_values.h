#pragma once

#include <emscripten/val.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Values between the core and JavaScript. Whatever goes out is copied out of the module's
// memory: a view onto it dies when the memory grows.
namespace sorvane::web {

// Runs `body`; a C++ failure becomes a JavaScript Error with the same words, since embind
// would let the exception reach JavaScript as a bare number.
template <typename Body>
auto guarded(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& failure) {
        emscripten::val::global("Error").new_(std::string(failure.what())).throw_();
    }
}

// The bytes of a Uint8Array (or any array of bytes).
std::string bytes_from(const emscripten::val& array);
// A new Uint8Array holding `bytes`.
emscripten::val uint8_array(std::string_view bytes);
// A new Float64Array holding `values`.
emscripten::val float64_array(const std::vector<double>& values);
// A new Int32Array holding `values`.
emscripten::val int32_array(const std::vector<std::int32_t>& values);
// A JavaScript array of strings.
emscripten::val string_array(const std::vector<std::string>& strings);

// A run's time in seconds.
double seconds(std::chrono::nanoseconds time);

// Whether an object has `name` set to something other than undefined or null.
bool has(const emscripten::val& object, const char* name);

}  // namespace sorvane::web
