#include "performance/performance_run.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "midi/instruments.h"
#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/metronome.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "performance/score_walk.h"
#include "performance/step_line.h"
#include "performance/step_schedule.h"
#include "performance/stepped_run.h"
#include "performance/voice_sounder.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

// One run of one sheet: the walk, sounded by the voice sounder, kept in time by the clock.
// Its steps own the clock and the pause; the walk and the sounder never wait.
class PerformanceRun {
  public:
    PerformanceRun(const xlsx::Worksheet& ws, const RunSettings& settings,
                   RunEnvironment& environment, std::vector<score::Section> sections,
                   double final_speed)
        : ws_(ws),
          settings_(settings),
          env_(environment),
          once_through_(environment.once_through.value_or(!environment.realtime)),
          walk_(ws, std::move(sections),
                WalkOptions{settings.start_msr, settings.practice.loop_to, once_through_,
                            final_speed}),
          sounder_(environment.midi_out, settings.transpose, settings.volume),
          schedule_(final_speed),
          speed_factor_(settings.speed_factor),
          muted_(settings.practice.live ? settings.practice.live->muted() : 0) {
        sounder_.listen(environment.notes);
        if (env_.realtime && (settings.practice.count_in || settings.practice.metronome)) {
            metronome_.emplace(env_.midi_out,
                               score::steps_per_quarter(ws_, walk_.sections().front()));
        }
    }

    // What one call of `step_once` did.
    enum class Step { played, held, over };
    // Walks one column and sounds it. A sounded column met while paused is held: its
    // notes end, and the column waits for `leave_hold` and the next call. Never blocks on
    // a clock that only moves when the run waits.
    Step step_once();
    // The pause is over, `waited` says whether time passed meanwhile: the held notes sound
    // again (unless a stop came), and the held column plays at the next call.
    void leave_hold(bool waited);
    bool holding() const { return holding_; }
    void end();
    // A piece that ends lets its last notes sound out in time; a stopped one ends them now.
    void release_sounding_notes() {
        sounder_.release_sounding_notes(stopped() ? midi::Delivery::at_once
                                                  : midi::Delivery::in_time);
    }
    std::string position() const { return walk_.position(); }
    RunOutcome outcome() const {
        RunOutcome outcome;
        outcome.played = schedule_.played();
        outcome.steps = steps_;
        outcome.endless = walk_.cut_as_endless();
        return outcome;
    }

  private:
    void pass_on_notices();
    void sounding_step(const WalkStep& step);
    void gap_before(bool onset);
    // The practice tools' part of a step.
    void follow_live_controls();
    VoiceMask live_mutes() const;
    void count_in(std::int64_t width);
    void click(std::int64_t sub);
    void hold();
    bool stopped() const { return env_.control.stop_requested(); }

    const xlsx::Worksheet& ws_;
    const RunSettings& settings_;
    RunEnvironment& env_;
    const bool once_through_;
    ScoreWalk walk_;
    VoiceSounder sounder_;
    StepSchedule schedule_;
    std::int64_t steps_ = 0;
    std::int64_t pass_ = 1;                   // the loop's pass under way
    std::chrono::nanoseconds pass_start_{0};  // the play time when it began
    double speed_factor_;                     // the speed ratio in force
    std::optional<Metronome> metronome_;      // when a count-in or the metronome clicks
    bool counted_in_ = false;
    VoiceMask muted_;              // the voices muted at the step under way
    bool holding_ = false;         // a pause holds the walk's current column
    bool column_waiting_ = false;  // the held column plays at the next step
    VoiceMask held_voices_ = 0;    // the voices a pause silenced, struck again on resume
};

// The walk is asked for a column only while no stop has come; each column is finished
// (its tags and marks) right after it sounds, as part of it. A column held by a pause
// plays after it even when a stop lifted the pause.
PerformanceRun::Step PerformanceRun::step_once() {
    if (!column_waiting_) {
        if (stopped()) {
            return Step::over;
        }
        const bool more = walk_.advance();
        pass_on_notices();
        if (!more) {
            return Step::over;
        }
    }
    const WalkStep& step = walk_.step();
    if (step.sounding) {
        if (!column_waiting_ && env_.control.paused()) {
            hold();
            return Step::held;
        }
        column_waiting_ = false;
        sounding_step(step);
    } else {
        sounder_.follow_silent(step, live_mutes());
    }
    walk_.finish_step();
    return Step::played;
}

// The walk's lines go to the log in order; a loop's new pass first ends what still sounds.
void PerformanceRun::pass_on_notices() {
    for (const WalkNotice& notice : walk_.take_notices()) {
        if (notice.kind == WalkNotice::Kind::new_pass) {
            sounder_.forget_unheard_notes();
            sounder_.release_sounding_notes();
            ++pass_;
            pass_start_ = schedule_.played();
        }
        env_.host.log(notice_line(notice, env_.host));
    }
}

void PerformanceRun::end() {
    if (metronome_) {
        metronome_->release();
    }
    sounder_.forget_unheard_notes();
}

void PerformanceRun::sounding_step(const WalkStep& step) {
    follow_live_controls();
    count_in(step.measure_width);
    if (env_.realtime) {
        schedule_.start_step(env_.clock.now());
    }
    RunPosition where = step.where;
    where.elapsed = schedule_.played();
    where.pass = pass_;
    where.pass_elapsed = where.elapsed - pass_start_;
    env_.host.position(where);
    schedule_.count_played();
    ++steps_;
    click(step.where.step - 1);
    const auto heard = sounder_.sound(step, muted_, [this](bool onset) {
        // A stopped run releases the notes of its last column at once: no gap needed.
        if (env_.realtime && !stopped()) {
            gap_before(onset);
        }
    });
    std::string line = step_line(step.where.measure, step.where.step, heard, settings_.transpose);
    if (!line.empty()) {
        env_.host.log(std::move(line));
    }
    if (env_.realtime) {
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

// The first Note On of a column is its audible onset, so its gap is kept as exactly as
// the step's own start; the gaps after it are least waits, slept plainly.
void PerformanceRun::gap_before(bool onset) {
    if (onset) {
        env_.clock.wait_until(env_.clock.now() + env_.note_on_gap, env_.control);
    } else {
        env_.clock.sleep_for(env_.note_on_gap);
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
        schedule_.change_step(score::step_duration(ws_, walk_.sections().front(), factor));
    }
    muted_ = live->muted();
    sounder_.silence(muted_);
}

VoiceMask PerformanceRun::live_mutes() const {
    const LiveControls* live = settings_.practice.live.get();
    return live != nullptr ? live->muted() : muted_;
}

// One measure of clicks at the run's tempo before its first sounded step, kept by the
// schedule, so that the first note falls one measure after the first click.
void PerformanceRun::count_in(std::int64_t width) {
    if (counted_in_ || !metronome_ || !settings_.practice.count_in) {
        return;
    }
    counted_in_ = true;
    for (std::int64_t sub = 0; sub < width && !stopped(); ++sub) {
        schedule_.start_step(env_.clock.now());
        metronome_->step(sub);
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

// The metronome clicks on the beats; without it, the count-in's last click ends here.
void PerformanceRun::click(std::int64_t sub) {
    if (!metronome_) {
        return;
    }
    if (settings_.practice.metronome) {
        metronome_->step(sub);
    } else {
        metronome_->release();
    }
}

// A pause is silent: the notes of the last step end while the run holds, and sound again
// at the same pitch and volume when it resumes, unless their voice was muted meanwhile.
// A stop while paused sends nothing more for them.
void PerformanceRun::hold() {
    held_voices_ = sounder_.heard_voices();
    sounder_.silence(held_voices_, midi::Delivery::at_once);
    if (metronome_) {
        metronome_->release();
    }
    holding_ = true;
    column_waiting_ = true;
}

void PerformanceRun::leave_hold(bool waited) {
    if (!stopped()) {
        sounder_.restrike(held_voices_ & ~live_mutes());
    }
    if (waited) {
        schedule_.restart();  // time stood still while paused
    }
    holding_ = false;
}

namespace {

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

SteppedRun::SteppedRun(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                       RunSettings settings, RunEnvironment& environment)
    : settings_(std::move(settings)), env_(environment) {
    try {
        env_.host.log(env_.host.text("msg_play_start"));
        if (env_.midi_out.is_open()) {
            const auto program = midi::instrument_program(settings_.inst_name);
            if (!program) {
                throw std::runtime_error("unknown instrument: " + settings_.inst_name);
            }
            env_.midi_out.set_instrument(*program);
        }
        auto sections = score::find_sections(ws, row_map);
        if (sections.empty()) {
            over_ = true;  // nothing to play, nor an end to tell
            return;
        }
        const double final_speed =
            score::step_duration(ws, sections.front(), settings_.speed_factor);
        run_ =
            std::make_unique<PerformanceRun>(ws, settings_, env_, std::move(sections), final_speed);
    } catch (const std::exception& failure) {
        fail(failure);
    }
}

SteppedRun::~SteppedRun() = default;

// A walk that loops without sounding never moves its clock: a slice ends after this many
// columns, at most a few milliseconds of walking, so that its caller can still stop it.
constexpr std::int64_t COLUMNS_PER_SLICE = 4096;

RunProgress SteppedRun::advance_until(Clock::Duration horizon) {
    return walk(horizon, Holds::hand_back);
}

void SteppedRun::play_to_end() {
    walk(Clock::Duration::max(), Holds::wait);
}

RunProgress SteppedRun::walk(Clock::Duration horizon, Holds holds) {
    try {
        for (std::int64_t columns = 0; !over_; ++columns) {
            if (holds == Holds::hand_back && columns == COLUMNS_PER_SLICE) {
                return RunProgress::going;
            }
            if (run_->holding()) {
                if (holds == Holds::hand_back) {
                    if (env_.control.paused() && !env_.control.stop_requested()) {
                        return RunProgress::paused;
                    }
                    run_->leave_hold(true);  // the run's clock stood still meanwhile
                } else {
                    run_->leave_hold(env_.control.wait_while_paused());
                }
            }
            if (!env_.control.stop_requested() && env_.clock.now() >= horizon) {
                return RunProgress::going;
            }
            switch (run_->step_once()) {
                case PerformanceRun::Step::over:
                    finish();
                    break;
                case PerformanceRun::Step::held:
                    if (holds == Holds::hand_back) {
                        return RunProgress::paused;
                    }
                    break;
                case PerformanceRun::Step::played:
                    break;
            }
        }
    } catch (const std::exception& failure) {
        fail(failure);
    }
    return RunProgress::over;
}

void SteppedRun::finish() {
    run_->end();
    outcome_ = run_->outcome();
    run_->release_sounding_notes();
    env_.host.log(env_.host.text("msg_play_end"));
    over_ = true;
}

void SteppedRun::fail(const std::exception& failure) {
    const std::string where = run_ ? run_->position() : std::string();
    report_failure(failure, env_.host, where);
    // A failed run leaves no note hanging. A note whose Note Off fails has left the
    // list already, so each try goes on with the notes after it.
    for (bool released = !run_; !released;) {
        try {
            run_->release_sounding_notes();
            released = true;
        } catch (const std::exception&) {
            // That note is lost with its output; the others may still be heard.
        }
    }
    outcome_ = run_ ? run_->outcome() : RunOutcome{};
    outcome_.failure = failure.what();
    outcome_.failure_place = where;
    over_ = true;
}

RunOutcome execute_logic(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                         const RunSettings& settings, RunEnvironment& environment) {
    SteppedRun run(ws, row_map, settings, environment);
    run.play_to_end();
    return run.outcome();
}

}  // namespace sorvane::performance
