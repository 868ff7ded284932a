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
#include "performance/log_text.h"
#include "performance/loop_range.h"
#include "performance/metronome.h"
#include "performance/navigation_marks.h"
#include "performance/prescan.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "performance/run_state.h"
#include "performance/step_line.h"
#include "performance/step_schedule.h"
#include "performance/visited_measures.h"
#include "performance/voice_mute.h"
#include "score/blank_text.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

using notation::Pitch;
using notation::TrackPitches;
using score::TRACK_COUNT;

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
          schedule_(final_speed),
          loop_(settings.practice.loop_to),
          speed_factor_(settings.speed_factor),
          muted_(settings.practice.live ? settings.practice.live->muted() : 0) {
        if (env_.realtime && (settings.practice.count_in || settings.practice.metronome)) {
            metronome_.emplace(env_.midi_out, score::steps_per_quarter(ws_, sects_info_.front()));
        }
    }

    void prescan() { prescan_measures(ws_, sects_info_, settings_.start_msr, state_.notes); }
    void walk();
    void end_walk();
    void release_sounding_notes();
    std::string position() const;

  private:
    void walk_pass();
    void start_next_pass();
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
    // The practice tools' part of a step.
    void follow_live_controls();
    VoiceMask live_mutes() const;
    void count_in();
    void click();
    bool hold_while_paused();
    VoiceMask heard_voices() const;
    void silence(VoiceMask voices);
    void restrike(VoiceMask voices);
    void forget_unheard_notes();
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
    LoopRange loop_;
    double speed_factor_;                 // the speed ratio in force
    std::optional<Metronome> metronome_;  // when a count-in or the metronome clicks
    bool counted_in_ = false;
    VoiceMask muted_;  // the voices muted at the step under way
    // The voices whose sounding note the listener does not hear: struck while muted, or
    // ended early by a mute or a pause. Their notes get no further Note Off.
    VoiceMask unheard_ = 0;
};

// Passes of a loop follow each other until a stop; each walks the sheet afresh. Without
// real time nothing but a stop would end them, so such a run plays a single pass.
void PerformanceRun::walk() {
    walk_pass();
    while (loop_.pass_over() && env_.realtime && !stopped()) {
        start_next_pass();
        walk_pass();
    }
    if (!stopped()) {
        loop_.report_end(env_.host, env_.realtime);
    }
}

// A new pass begins as a run started at the start measure would, with the context of the
// pre-scan, but keeps time: the schedule goes on, so its first step falls one step after
// the last step of the pass before. The notes still sounding end at that seam.
void PerformanceRun::start_next_pass() {
    forget_unheard_notes();
    release_sounding_notes();
    loop_.begin_next_pass(env_.host);
    state_ = RunState{};
    walk_ = WalkPosition{};
    visited_ = VisitedMeasures{};
    prescan();
}

void PerformanceRun::end_walk() {
    env_.host.walk_ended(schedule_.played());
    if (metronome_) {
        metronome_->release();
    }
    forget_unheard_notes();
}

// Every outcome of the marks is carried out here: a jump enters its section at the
// target, a finish ends the walk, and a section that ends without either passes the walk
// on to the next section.
void PerformanceRun::walk_pass() {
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
        const MarkOutcome outcome = play_measure();
        // The loop's last measure ends the pass, whatever its marks say.
        if (loop_.pass_over()) {
            return MarkOutcome::finish();
        }
        if (outcome.ends_measure()) {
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
    env_.host.log(numbered_text(env_.host, "msg_endless", walk_.cur_msr));
    env_.host.cut_as_endless(walk_.cur_msr);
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
    if (sounding && hold_while_paused()) {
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
        loop_.column_played(walk_.cur_msr, walk_.sub == state_.current_m_w - 1);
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
    follow_live_controls();
    count_in();
    if (env_.realtime) {
        schedule_.start_step(env_.clock.now());
    }
    report_position();
    click();
    release_ended_notes(texts);
    const TrackPitches struck = struck_notes(col_res, texts);
    strike(struck);
    std::string line =
        step_line(walk_.cur_msr, walk_.sub + 1, audible_notes(struck, muted_), settings_.transpose);
    if (!line.empty()) {
        env_.host.log(std::move(line));
    }
    if (env_.realtime) {
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

void PerformanceRun::report_position() {
    env_.host.position(
        RunPosition{state_.s_idx, walk_.cur_msr, walk_.sub + 1, walk_.col, schedule_.played()});
    schedule_.count_played();
}

// Every note-off of the column goes out before its first note-on: a voice's note ends
// unless a hold marker keeps it sounding, and a blank cell leaves the voice silent.
void PerformanceRun::release_ended_notes(const TrackTexts& texts) {
    auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (notation::is_hold_marker(texts[track]) || !active[track]) {
            continue;
        }
        if (!has_voice(unheard_, track)) {
            env_.midi_out.note_off(sent_note(*active[track]), midi::RELEASE_VELOCITY);
        }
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
        if (has_voice(muted_, track)) {
            sound(track, *struck[track]);  // resolved as ever, only not heard
            unheard_ |= voice_bit(track);
            continue;
        }
        // A stopped run releases the notes of its last column at once: no gap needed.
        if (env_.realtime && !stopped()) {
            gap_before(std::exchange(first, false));
        }
        env_.midi_out.note_on(sent_note(*struck[track]), settings_.volume);  // when a port is open
        sound(track, *struck[track]);
        unheard_ &= ~voice_bit(track);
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
            // Only a muted voice's note is known to go unheard when the run sounds it on.
            unheard_ = has_voice(live_mutes(), track) ? unheard_ | voice_bit(track)
                                                      : unheard_ & ~voice_bit(track);
        } else if (score::is_blank_text(texts[track])) {
            state_.notes.active_notes[track].reset();
        }
    }
}

// A change of the speed or the mutes takes effect from the step that reads it. A voice
// muted while it sounds ends its note here, at the step's boundary, on the worker that
// owns the notes, rather than on the UI thread in the middle of a step.
void PerformanceRun::follow_live_controls() {
    const LiveControls* live = settings_.practice.live.get();
    if (live == nullptr) {
        return;
    }
    if (const double factor = live->speed_factor(); factor != speed_factor_) {
        speed_factor_ = factor;
        schedule_.change_step(score::step_duration(ws_, sects_info_.front(), factor));
    }
    muted_ = live->muted();
    silence(muted_);
}

VoiceMask PerformanceRun::live_mutes() const {
    const LiveControls* live = settings_.practice.live.get();
    return live != nullptr ? live->muted() : muted_;
}

// One measure of clicks at the run's tempo before its first sounded step, kept by the
// schedule, so that the first note falls one measure after the first click.
void PerformanceRun::count_in() {
    if (counted_in_ || !metronome_ || !settings_.practice.count_in) {
        return;
    }
    counted_in_ = true;
    for (std::int64_t sub = 0; sub < state_.current_m_w && !stopped(); ++sub) {
        schedule_.start_step(env_.clock.now());
        metronome_->step(sub);
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

// The metronome clicks on the beats; without it, the count-in's last click ends here.
void PerformanceRun::click() {
    if (!metronome_) {
        return;
    }
    if (settings_.practice.metronome) {
        metronome_->step(walk_.sub);
    } else {
        metronome_->release();
    }
}

// A pause is silent: the notes of the last step end while the run holds, and sound again
// at the same pitch and volume when it resumes, unless their voice was muted meanwhile.
// A stop while paused sends nothing more for them.
bool PerformanceRun::hold_while_paused() {
    if (!env_.control.paused()) {
        return false;
    }
    const VoiceMask heard = heard_voices();
    silence(heard);
    if (metronome_) {
        metronome_->release();
    }
    const bool waited = env_.control.wait_while_paused();
    if (!stopped()) {
        restrike(heard & ~live_mutes());
    }
    return waited;
}

VoiceMask PerformanceRun::heard_voices() const {
    VoiceMask heard = 0;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (state_.notes.active_notes[track] && !has_voice(unheard_, track)) {
            heard |= voice_bit(track);
        }
    }
    return heard;
}

// Ends the heard notes of `voices` now; the run state still has them sounding.
void PerformanceRun::silence(VoiceMask voices) {
    const auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(voices, track) && active[track] && !has_voice(unheard_, track)) {
            env_.midi_out.note_off(sent_note(*active[track]), midi::RELEASE_VELOCITY);
            unheard_ |= voice_bit(track);
        }
    }
}

void PerformanceRun::restrike(VoiceMask voices) {
    const auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(voices, track) && active[track]) {
            env_.midi_out.note_on(sent_note(*active[track]), settings_.volume);
            unheard_ &= ~voice_bit(track);
        }
    }
}

// The notes nobody hears leave the sounding notes before those are released, so that no
// Note Off goes out for a note never struck or already ended.
void PerformanceRun::forget_unheard_notes() {
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (has_voice(unheard_, track)) {
            state_.notes.active_notes[track].reset();
        }
    }
    unheard_ = 0;
}

// Note-offs for every sounding note, in track order.
void PerformanceRun::release_sounding_notes() {
    // Each note leaves the list before its note-off goes, so that a release tried again
    // after a failed send does not send the earlier note-offs twice.
    for (auto& active : state_.notes.active_notes) {
        if (const auto pitch = std::exchange(active, std::nullopt)) {
            env_.midi_out.note_off(sent_note(*pitch), midi::RELEASE_VELOCITY);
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
