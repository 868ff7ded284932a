/*
 * Brings a run's numeric settings into range: both overloads fetch the setting's pair of limits
 * from one lookup and clamp to it, and the real one drops the fraction first.
 */
#include "performance/setting_bounds.h"

#include <algorithm>
#include <cmath>

namespace sorvane::performance {

namespace {

// Stays below the 64-bit maximum of about 9.22×10^18, so the negated bound and the cast back from
// double both fit.
constexpr std::int64_t FURTHEST_START = 9'000'000'000'000'000'000;
constexpr std::int64_t FURTHEST_TRANSPOSE = 1'000'000'000'000'000;
constexpr std::int64_t MIN_VOLUME = 0;
constexpr std::int64_t MAX_VOLUME = 127;

struct Bounds {
    std::int64_t lowest;
    std::int64_t highest;
};

Bounds bounds_of(WholeSetting setting) {
    switch (setting) {
        case WholeSetting::start_msr:
            return {-FURTHEST_START, FURTHEST_START};
        case WholeSetting::transpose:
            return {-FURTHEST_TRANSPOSE, FURTHEST_TRANSPOSE};
        case WholeSetting::volume:
            break;
    }
    return {MIN_VOLUME, MAX_VOLUME};
}

}  // namespace

std::int64_t bound_setting(WholeSetting setting, std::int64_t whole) {
    const Bounds bounds = bounds_of(setting);
    return std::clamp(whole, bounds.lowest, bounds.highest);
}

// Every bound is a whole number a double holds exactly, so the clamped real converts back
// without overflow.
std::int64_t bound_setting(WholeSetting setting, double real) {
    const Bounds bounds = bounds_of(setting);
    // `real` must not be NaN, which clamp would pass through to a cast with no defined result. For
    // a volume, 127.9 gives 127 and -3.5 gives 0.
    return static_cast<std::int64_t>(std::clamp(
        std::trunc(real), static_cast<double>(bounds.lowest), static_cast<double>(bounds.highest)));
}

}  // namespace sorvane::performance
