/*
 * Turns the page's loosely typed settings object into performance::RunSettings and refuses bad
 * values with std::invalid_argument. settings_from asks has before it reads a field, so one that
 * is absent or null keeps its default, and the small readers above it check the types. voices_from
 * and speed_factor_from also serve changes to a run already going, which are thus held to the same
 * rules. settings_from does not check `lang` itself: its callers pass it through checked_language
 * first.
 */
#include "js_settings.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "js_values.h"
#include "midi/instruments.h"
#include "performance/practice_options.h"
#include "performance/setting_bounds.h"
#include "performance/voice_mute.h"

namespace sorvane::web {

namespace {

using emscripten::val;
using performance::WholeSetting;

double finite_number(const val& object, const char* name) {
    const val value = object[name];
    // The type is tested before as<double>, so a string such as "2" is refused rather than
    // converted, as are NaN and infinity.
    if (!value.isNumber() || !std::isfinite(value.as<double>())) {
        throw std::invalid_argument(std::string(name) + " is not a number");
    }
    return value.as<double>();
}

std::int64_t whole(const val& object, const char* name, WholeSetting setting) {
    return performance::bound_setting(setting, finite_number(object, name));
}

bool flag(const val& object, const char* name) {
    return has(object, name) && object[name].as<bool>();
}

// One of the instruments of either language, as the window lists them; none: the first.
std::string instrument(const val& object, const std::string& lang) {
    const std::string name =
        has(object, "instrument") ? object["instrument"].as<std::string>() : std::string();
    if (name.empty()) {
        return midi::inst_data(lang).front();
    }
    if (!midi::instrument_program(name)) {
        throw std::invalid_argument("instrument \"" + name + "\" is none of the instruments");
    }
    return name;
}

}  // namespace

// Hands back the very string it was given, so the check can stand inside a call's arguments.
const std::string& checked_language(const std::string& lang) {
    if (lang != "jp" && lang != "en") {
        throw std::invalid_argument("the language is jp or en, not \"" + lang + "\"");
    }
    return lang;
}

performance::VoiceMask voices_from(const std::string& list) {
    return list.empty() ? 0 : performance::parse_voice_list(list);
}

double speed_factor_from(double factor) {
    // NaN needs the isfinite test: it compares false with everything, so `factor <= 0.0` alone
    // would let it through.
    if (!std::isfinite(factor) || factor <= 0.0) {
        throw std::invalid_argument("speed needs a speed above 0");
    }
    return factor;
}

performance::RunSettings settings_from(const val& object, const std::string& lang) {
    performance::RunSettings settings;
    if (has(object, "speed")) {
        settings.speed_factor = speed_factor_from(finite_number(object, "speed"));
    }
    if (has(object, "startMeasure")) {
        settings.start_msr = whole(object, "startMeasure", WholeSetting::start_msr);
    }
    if (has(object, "transpose")) {
        settings.transpose = whole(object, "transpose", WholeSetting::transpose);
    }
    if (has(object, "volume")) {
        settings.volume = whole(object, "volume", WholeSetting::volume);
    }
    settings.inst_name = instrument(object, lang);
    if (has(object, "loopTo")) {
        // The bounds are those of the start measure; the test below adds a lower limit of its own,
        // so 0 is refused and 1 is taken.
        const std::int64_t last = whole(object, "loopTo", WholeSetting::start_msr);
        if (last < 1) {
            throw std::invalid_argument("loopTo needs a measure of 1 or more");
        }
        settings.practice.loop_to = last;
    }
    settings.practice.count_in = flag(object, "countIn");
    settings.practice.metronome = flag(object, "metronome");
    const performance::VoiceMask muted =
        has(object, "muted") ? voices_from(object["muted"].as<std::string>()) : 0;
    if (muted != 0) {
        // The live controls carry the speed too, so this has to come after the speed field was
        // read.
        settings.practice.live =
            std::make_shared<const performance::LiveControls>(settings.speed_factor, muted);
    }
    return settings;
}

}  // namespace sorvane::web
