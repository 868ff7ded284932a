#include "playback_window/run_settings_reader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sorvane::playback {

namespace {

constexpr std::int64_t MIN_VOLUME = 0;
constexpr std::int64_t MAX_VOLUME = 127;
// Whole numbers beyond these bounds are taken at the bound, with their sign: a start
// measure further than any sheet reaches, and a transposition that leaves every pitch
// sum exact. Both act as the number typed would.
constexpr std::int64_t FURTHEST_START = 9'000'000'000'000'000'000;
constexpr std::int64_t FURTHEST_TRANSPOSE = 1'000'000'000'000'000;

[[noreturn]] void refuse(const char* setting, const QString& text) {
    throw std::invalid_argument(std::string(setting) + " is not a number: \"" + text.toStdString() +
                                "\"");
}

double read_real(const char* setting, const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers to the parser but make no speed or measure.
    if (!ok || !std::isfinite(value)) {
        refuse(setting, text);
    }
    return value;
}

std::int64_t read_integer(const char* setting, const QString& text, std::int64_t bound) {
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) {
        return std::clamp<std::int64_t>(whole, -bound, bound);
    }
    // A real, or a whole number too long for 64 bits, cut toward zero.
    const double real = std::clamp(std::trunc(read_real(setting, text)),
                                   -static_cast<double>(bound), static_cast<double>(bound));
    return static_cast<std::int64_t>(real);
}

}  // namespace

performance::RunSettings read_run_settings(const SettingTexts& texts) {
    performance::RunSettings settings;
    settings.speed_factor = read_real("Speed Ratio", texts.speed);
    settings.start_msr = read_integer("Start Measure", texts.start_msr, FURTHEST_START);
    settings.transpose = read_integer("Transpose", texts.transpose, FURTHEST_TRANSPOSE);
    // The velocity of a note-on cannot leave 0..127.
    settings.volume = std::max(MIN_VOLUME, read_integer("Volume", texts.volume, MAX_VOLUME));
    settings.inst_name = texts.inst_name.toStdString();
    return settings;
}

}  // namespace sorvane::playback
