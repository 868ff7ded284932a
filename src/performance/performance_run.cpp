#include "performance/performance_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "midi/instruments.h"
#include "midi/midi_output.h"
#include "notation/column_resolver.h"
#include "notation/pitch_tables.h"
#include "performance/clock.h"
#include "performance/navigation_marks.h"
#include "performance/prescan.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "performance/run_state.h"
#include "performance/step_line.h"
#include "performance/step_schedule.h"
#include "performance/visited_measures.h"
#include "score/blank_text.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

using notation::Pitch;
using notation::TrackPitches;
using score::TRACK_COUNT;

constexpr std::int64_t note_off_velocity = 64;
// Receivers need a moment between a Note Off and the Note On of the same key.
constexpr auto gap_before_note_on = std::chrono::milliseconds(1);

using TrackTexts = std::array<std::string_view, TRACK_COUNT>;

// The voices a column strikes: those with a pitch whose cell is neither blank nor a hold
// marker.
TrackPitches struck_notes(const TrackPitches& col_res, const TrackTexts& texts) {
    TrackPitches struck;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const std::string_view text = texts[track];
        if (!notation::is_hold_marker(text) && !score::is_blank_text(text)) {
            struck[track] = col_res[track];
        }
    }
    return struck;
}

// One run of one sheet: the walk over sections, measures and columns.
class PerformanceRun {
  public:
    PerformanceRun(const xlsx::Worksheet& ws, const RunSettings& settings,
                   RunEnvironment& environment, std::vector<score::Section> sections,
                   double final_speed)
        : ws_(ws),
          settings_(settings),
          env_(environment),
          sects_info_(std::move(sections)),
          schedule_(final_speed) {}

    void prescan() { prescan_measures(ws_, sects_info_, settings_.start_msr, state_.notes); }
    void walk();
    void end_walk() { env_.host.walk_ended(schedule_.duration_of(sounded_steps_)); }
    void release_sounding_notes();
    std::string position() const;

  private:
    MarkOutcome walk_section(const std::optional<MarkOutcome>& arrival);
    std::int64_t entry_column(const score::Section& section, std::int64_t first,
                              const std::optional<MarkOutcome>& arrival) const;
    bool repeats_endlessly();
    MarkOutcome play_measure();
    MarkOutcome play_column();
    void sounding_step(const TrackPitches& col_res, const TrackTexts& texts);
    void silent_step(const TrackPitches& col_res, const TrackTexts& texts);
    void report_position();
    void release_ended_notes(const TrackTexts& texts);
    void strike(const TrackPitches& struck);
    void gap_before(bool onset);
    // The voice sounds `pitch` (untransposed) from now on.
    void sound(int track, Pitch pitch) {
        state_.notes.active_notes[track] = pitch;
        state_.notes.last_notes[track] = pitch;
    }
    Pitch sent_note(Pitch pitch) const {
        return notation::clamp_to_keyboard(pitch + settings_.transpose);
    }
    MarkContext marks() {
        return MarkContext{ws_, sects_info_, state_, walk_, settings_.start_msr, env_.host};
    }
    bool stopped() const { return env_.control.stop_requested(); }

    const xlsx::Worksheet& ws_;
    const RunSettings& settings_;
    RunEnvironment& env_;
    const std::vector<score::Section> sects_info_;
    StepSchedule schedule_;
    RunState state_;
    WalkPosition walk_;
    VisitedMeasures visited_;
    std::int64_t sounded_steps_ = 0;  // the play time so far, in steps
};

// Every outcome of the marks is carried out here: a jump enters its section at the
// target, a finish ends the walk, and a section that ends without either passes the walk
// on to the next section.
void PerformanceRun::walk() {
    std::optional<MarkOutcome> arrival;
    while (state_.s_idx < sects_info_.size() && !stopped()) {
        const MarkOutcome outcome = walk_section(std::exchange(arrival, std::nullopt));
        switch (outcome.kind) {
            case MarkOutcome::Kind::finish:
                return;
            case MarkOutcome::Kind::jump:
                state_.s_idx = outcome.target.section;
                arrival = outcome;
                break;
            case MarkOutcome::Kind::none:
                ++state_.s_idx;
                break;
        }
    }
}

// Walks the current section's measures from where `arrival` enters it, or from its first
// measure, until a mark ends the walk of the section, the measures run out or a stop comes.
MarkOutcome PerformanceRun::walk_section(const std::optional<MarkOutcome>& arrival) {
    const score::Section& section = sects_info_[state_.s_idx];
    const auto columns = score::measure_columns(ws_, section.msr_row);
    if (columns.size() >= 2) {
        state_.current_m_w = columns[1] - columns[0];
    }
    walk_.c_col = entry_column(section, columns.empty() ? 1 : columns.front(), arrival);
    while (!stopped()) {
        const auto number = score::measure_number(ws_.cell(section.msr_row, walk_.c_col));
        if (!number) {
            break;  // the section is done
        }
        walk_.cur_msr = *number;
        if (repeats_endlessly()) {
            return MarkOutcome::finish();
        }
        if (const MarkOutcome outcome = play_measure(); outcome.ends_measure()) {
            return outcome;
        }
        walk_.c_col += state_.current_m_w;
    }
    return MarkOutcome::go_on();
}

// A jump back to a place without a measure (a repeat or D.C. back to the sheet's start)
// enters the section at its first measure instead.
std::int64_t PerformanceRun::entry_column(const score::Section& section, std::int64_t first,
                                          const std::optional<MarkOutcome>& arrival) const {
    if (!arrival) {
        return first;
    }
    const std::int64_t target = arrival->target.column;
    if (arrival->goes_back && !score::measure_number(ws_.cell(section.msr_row, target))) {
        return first;
    }
    return target;
}

// Without real time only a stop would end a piece that repeats forever, and its steps would
// flood the log at full speed: such a run ends at the measure it starts to repeat from.
bool PerformanceRun::repeats_endlessly() {
    if (env_.realtime || !visited_.revisit(state_, walk_.c_col)) {
        return false;
    }
    std::string line = env_.host.text("msg_endless");
    if (const auto at = line.find("{}"); at != std::string::npos) {
        line.replace(at, 2, std::to_string(walk_.cur_msr));
    }
    env_.host.log(std::move(line));
    return true;
}

MarkOutcome PerformanceRun::play_measure() {
    auto context = marks();
    if (const MarkOutcome entry = measure_entry_hook(context); entry.ends_measure()) {
        return entry;
    }
    for (walk_.sub = 0; walk_.sub < state_.current_m_w && !stopped(); ++walk_.sub) {
        walk_.col = walk_.c_col + walk_.sub;
        if (const MarkOutcome outcome = play_column(); outcome.ends_measure()) {
            return outcome;
        }
    }
    return MarkOutcome::go_on();
}

MarkOutcome PerformanceRun::play_column() {
    const score::Section& section = sects_info_[state_.s_idx];
    const bool sounding = walk_.cur_msr >= settings_.start_msr;
    if (sounding && env_.control.wait_while_paused()) {
        schedule_.restart();  // time stood still while paused
    }
    auto context = marks();
    column_start_hook(context);

    // The steps reuse the voices' texts the resolution read, rather than reading them again.
    const auto column = notation::resolve_column_with_sweeps(
        ws_, section, walk_.col, notation::ResolveVariant::performance, state_.notes);
    env_.host.column_resolved(RunPosition{state_.s_idx, walk_.cur_msr, walk_.sub + 1, walk_.col},
                              column);
    if (sounding) {
        sounding_step(column.notes, column.texts);
    } else {
        silent_step(column.notes, column.texts);
    }
    notation::capture_tags(ws_, walk_.col, section, column.notes, state_.notes);

    const MarkOutcome end = column_end_hook(context);
    if (end.ends_measure() || walk_.sub != state_.current_m_w - 1) {
        return end;
    }
    return measure_end_hook(context);
}

void PerformanceRun::sounding_step(const TrackPitches& col_res, const TrackTexts& texts) {
    if (env_.realtime) {
        schedule_.start_step(env_.clock.now());
    }
    report_position();
    release_ended_notes(texts);
    const TrackPitches struck = struck_notes(col_res, texts);
    strike(struck);
    std::string line = step_line(walk_.cur_msr, walk_.sub + 1, struck, settings_.transpose);
    if (!line.empty()) {
        env_.host.log(std::move(line));
    }
    if (env_.realtime) {
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

void PerformanceRun::report_position() {
    env_.host.position(RunPosition{state_.s_idx, walk_.cur_msr, walk_.sub + 1, walk_.col,
                                   schedule_.duration_of(sounded_steps_)});
    ++sounded_steps_;
}

// Every note-off of the column goes out before its first note-on: a voice's note ends
// unless a hold marker keeps it sounding, and a blank cell leaves the voice silent.
void PerformanceRun::release_ended_notes(const TrackTexts& texts) {
    auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (notation::is_hold_marker(texts[track]) || !active[track]) {
            continue;
        }
        env_.midi_out.note_off(sent_note(*active[track]), note_off_velocity);
        if (score::is_blank_text(texts[track])) {
            active[track].reset();
        }
    }
}

void PerformanceRun::strike(const TrackPitches& struck) {
    bool first = true;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (!struck[track]) {
            continue;
        }
        // A stopped run releases the notes of its last column at once: no gap needed.
        if (env_.realtime && !stopped()) {
            gap_before(std::exchange(first, false));
        }
        env_.midi_out.note_on(sent_note(*struck[track]), settings_.volume);  // when a port is open
        sound(track, *struck[track]);
    }
}

// The first Note On of a column is its audible onset, so its gap is kept as exactly as
// the step's own start; the gaps after it are least waits, slept plainly.
void PerformanceRun::gap_before(bool onset) {
    if (onset) {
        env_.clock.wait_until(env_.clock.now() + gap_before_note_on, env_.control);
    } else {
        env_.clock.sleep_for(gap_before_note_on);
    }
}

void PerformanceRun::silent_step(const TrackPitches& col_res, const TrackTexts& texts) {
    const TrackPitches struck = struck_notes(col_res, texts);
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (struck[track]) {
            sound(track, *struck[track]);
        } else if (score::is_blank_text(texts[track])) {
            state_.notes.active_notes[track].reset();
        }
    }
}

// Note-offs for every sounding note, in track order.
void PerformanceRun::release_sounding_notes() {
    // Each note leaves the list before its note-off goes, so that a release tried again
    // after a failed send does not send the earlier note-offs twice.
    for (auto& active : state_.notes.active_notes) {
        if (const auto pitch = std::exchange(active, std::nullopt)) {
            env_.midi_out.note_off(sent_note(*pitch), note_off_velocity);
        }
    }
}

std::string PerformanceRun::position() const {
    // A walk that ran out of sections has passed the last one: its place is still there.
    const std::size_t section = std::min(state_.s_idx, sects_info_.size() - 1);
    return "section " + std::to_string(section + 1) + ", measure " + std::to_string(walk_.cur_msr) +
           ", column " + std::to_string(walk_.col);
}

// The log names the place as well as the reason, so that the user can find the cell.
void report_failure(const std::exception& failure, RunHost& host, const std::string& where) {
    std::string line = std::string("Error: ") + failure.what();
    if (!where.empty()) {
        line += " (" + where + ")";
    }
    host.log(std::move(line));
    host.report_failure(failure.what(), where);
}

}  // namespace

void execute_logic(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                   const RunSettings& settings, RunEnvironment& environment) {
    std::unique_ptr<PerformanceRun> run;
    try {
        environment.host.log(environment.host.text("msg_play_start"));
        if (environment.midi_out.is_open()) {
            const auto program = midi::instrument_program(settings.inst_name);
            if (!program) {
                throw std::runtime_error("unknown instrument: " + settings.inst_name);
            }
            environment.midi_out.set_instrument(*program);
        }
        auto sections = score::find_sections(ws, row_map);
        if (sections.empty()) {
            return;
        }
        const double final_speed =
            score::step_duration(ws, sections.front(), settings.speed_factor);
        run = std::make_unique<PerformanceRun>(ws, settings, environment, std::move(sections),
                                               final_speed);
        run->prescan();
        run->walk();
        run->end_walk();
        run->release_sounding_notes();
        environment.host.log(environment.host.text("msg_play_end"));
    } catch (const std::exception& failure) {
        report_failure(failure, environment.host, run ? run->position() : std::string());
        // A failed run leaves no note hanging. A note whose Note Off fails has left the
        // list already, so each try goes on with the notes after it.
        for (bool released = !run; !released;) {
            try {
                run->release_sounding_notes();
                released = true;
            } catch (const std::exception&) {
                // That note is lost with its output; the others may still be heard.
            }
        }
    }
}

}  // namespace sorvane::performance
