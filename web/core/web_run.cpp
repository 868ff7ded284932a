/*
 * Plays a sheet in slices at the page's request and hands over what each slice sent and said. The
 * constructor ties host, output, clock and control into one environment for a SteppedRun; advance
 * walks it to a given time while the recording host and port fill records_, and take_records
 * copies these out and empties them. set_speed and set_muted write to live_, the same controls the
 * run's settings point to.
 */
#include "web_run.h"

#include <cmath>
#include <stdexcept>

#include "js_settings.h"
#include "js_values.h"
#include "texts/interface_texts.h"

namespace sorvane::web {

namespace {

using emscripten::val;

const char* state_name(performance::RunProgress progress) {
    switch (progress) {
        case performance::RunProgress::going:
            return "going";
        case performance::RunProgress::paused:
            return "paused";
        case performance::RunProgress::over:
            break;
    }
    return "over";
}

double finite_seconds(double seconds, const char* what) {
    // NaN and infinity have no counterpart in the clock's integer duration, so they are refused
    // before the conversion.
    if (!std::isfinite(seconds)) {
        throw std::invalid_argument(std::string(what) + " is not a number");
    }
    return seconds;
}

// The live controls start from the settings' speed and mutes.
std::shared_ptr<performance::LiveControls> live_controls(const performance::RunSettings& settings) {
    const auto& given = settings.practice.live;
    // The settings hold their controls as const, so a fresh object that can be changed is made
    // from them.
    return std::make_shared<performance::LiveControls>(settings.speed_factor,
                                                       given ? given->muted() : 0);
}

// The time through a measure is said as the position panel says it, in the run's language.
val position_object(const RecordedPosition& recorded, const std::string& lang) {
    const performance::RunPosition& where = recorded.where;
    val position = val::object();
    position.set("time", seconds(recorded.time));
    position.set("section", static_cast<double>(where.section));
    position.set("measure", static_cast<double>(where.measure));
    position.set("step", static_cast<double>(where.step));
    position.set("elapsed", seconds(where.elapsed));
    position.set("pass", static_cast<double>(where.pass));
    position.set("passElapsed", seconds(where.pass_elapsed));
    position.set("timeThrough", static_cast<double>(where.time_through));
    position.set("timeThroughText", texts::ordinal(lang, where.time_through));
    position.set("index", static_cast<double>(recorded.index));
    position.set("passIndex", static_cast<double>(recorded.pass_index));
    return position;
}

}  // namespace

Run::Run(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
         const val& settings_object, const std::string& lang)
    : sheet_(workbook.sheet(sheet)),
      host_(checked_language(lang), clock_, records_),
      environment_{host_, midi_out_, clock_, control_, true} {
    // `lang` was already checked when host_ was built, so settings_from can use it as it stands.
    performance::RunSettings settings = settings_from(settings_object, lang);
    live_ = live_controls(settings);
    // Set for every run: settings_from leaves the controls out when nothing is muted, and later
    // changes of speed or voices would then not reach the run.
    settings.practice.live = live_;
    midi_out_.publish(std::make_unique<RecordingPort>(clock_, records_));
    run_ = std::make_unique<performance::SteppedRun>(*sheet_, row_map.offsets, std::move(settings),
                                                     environment_);
}

val Run::advance(double until_seconds) {
    return guarded([&] {
        const auto horizon = std::chrono::duration_cast<performance::Clock::Duration>(
            std::chrono::duration<double>(finite_seconds(until_seconds, "the time")));
        // A finished run is not walked again, but whatever is still in the records goes out.
        // advance_until is evaluated before take_records begins, so this slice's own records are
        // in the answer.
        return take_records(run_->over() ? performance::RunProgress::over
                                         : run_->advance_until(horizon));
    });
}

val Run::take_records(performance::RunProgress progress) {
    const std::size_t count = records_.messages.size();
    std::vector<double> times(count);
    // Three bytes a message, side by side: message 2 has its status at 6, its data at 7 and 8, and
    // its time at times[2].
    std::string bytes(3 * count, '\0');
    std::string at_once(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        const RecordedMessage& message = records_.messages[i];
        times[i] = seconds(message.time);
        bytes[3 * i] = static_cast<char>(message.status);
        bytes[3 * i + 1] = static_cast<char>(message.data1);
        bytes[3 * i + 2] = static_cast<char>(message.data2);
        at_once[i] = message.at_once ? 1 : 0;
    }
    val lines = val::array();
    for (const RecordedLine& line : records_.lines) {
        val entry = val::object();
        entry.set("time", seconds(line.time));
        entry.set("text", line.text);
        lines.call<void>("push", entry);
    }
    val positions = val::array();
    for (const RecordedPosition& position : records_.positions) {
        positions.call<void>("push", position_object(position, host_.lang()));
    }
    // Everything above is a copy by now, so nothing is lost and the next call brings only what is
    // new.
    records_.clear();

    val result = val::object();
    result.set("state", std::string(state_name(progress)));
    result.set("times", float64_array(times));
    result.set("bytes", uint8_array(bytes));
    result.set("atOnce", uint8_array(at_once));
    result.set("lines", lines);
    result.set("positions", positions);
    result.set("now", seconds(clock_.now()));
    return result;
}

void Run::set_speed(double factor) {
    // A bad factor throws before set_speed_factor is reached, so the run keeps the speed it had.
    guarded([&] { live_->set_speed_factor(speed_factor_from(factor)); });
}

void Run::set_muted(const std::string& voice_list) {
    guarded([&] { live_->set_muted(voices_from(voice_list)); });
}

val Run::outcome() const {
    const performance::RunOutcome& outcome = run_->outcome();
    val result = val::object();
    result.set("played", seconds(outcome.played));
    result.set("steps", static_cast<double>(outcome.steps));
    result.set("endless", outcome.endless);
    result.set("failure", outcome.failure ? val(*outcome.failure) : val::null());
    result.set("failurePlace", outcome.failure_place);
    return result;
}

// Takes the constructor's place for embind so that guarded can turn a failure while building into
// an Error. The new Run belongs to its JavaScript object, and the page frees it by calling delete
// on that.
Run* make_run(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
              const val& settings, const std::string& lang) {
    return guarded([&] { return new Run(workbook, row_map, sheet, settings, lang); });
}

}  // namespace sorvane::web
