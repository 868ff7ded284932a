#include "performance/performance_run.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <exception>
#include <iostream>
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
#include "performance/step_schedule.h"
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
    void release_sounding_notes();
    std::string position() const;

  private:
    void walk_section();
    void play_column();
    void sounding_step(const TrackPitches& col_res, const TrackTexts& texts);
    void silent_step(const TrackPitches& col_res, const TrackTexts& texts);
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
};

void PerformanceRun::walk() {
    while (state_.s_idx < sects_info_.size()) {
        if (stopped()) {
            return;
        }
        walk_section();
        if (walk_.finish_all) {
            return;
        }
        if (!state_.jumped_in_sect && !state_.pending_jump) {
            ++state_.s_idx;
        }
    }
}

void PerformanceRun::walk_section() {
    const score::Section& section = sects_info_[state_.s_idx];
    const auto columns = score::measure_columns(ws_, section.msr_row);
    if (columns.size() >= 2) {
        state_.current_m_w = columns[1] - columns[0];
    }
    if (state_.pending_jump) {
        walk_.c_col = state_.pending_jump_col;
    } else {
        walk_.c_col = columns.empty() ? 1 : columns.front();
        state_.jumped_in_sect = false;
    }
    state_.pending_jump = false;
    walk_.finish_all = false;

    while (!stopped()) {
        const auto number = score::measure_number(ws_.cell(section.msr_row, walk_.c_col));
        if (!number) {
            return;  // the section is done
        }
        walk_.cur_msr = *number;
        state_.jumped_in_sect = false;
        auto context = marks();
        measure_entry_hook(context);
        if (state_.pending_jump || walk_.finish_all) {
            return;
        }
        for (walk_.sub = 0; walk_.sub < state_.current_m_w; ++walk_.sub) {
            if (stopped()) {
                break;
            }
            walk_.col = walk_.c_col + walk_.sub;
            play_column();
            if (walk_.finish_all) {
                break;
            }
        }
        if (walk_.finish_all || state_.jumped_in_sect || state_.pending_jump) {
            return;
        }
        walk_.c_col += state_.current_m_w;
    }
}

void PerformanceRun::play_column() {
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
    if (sounding) {
        sounding_step(column.notes, column.texts);
    } else {
        silent_step(column.notes, column.texts);
    }
    notation::capture_tags(ws_, walk_.col, section, column.notes, state_.notes);

    column_end_hook(context);
    if (walk_.finish_all) {
        return;
    }
    if (walk_.sub == state_.current_m_w - 1) {
        measure_end_hook(context);
    }
}

void PerformanceRun::sounding_step(const TrackPitches& col_res, const TrackTexts& texts) {
    midi::MidiOutput& out = env_.midi_out;
    auto& active = state_.notes.active_notes;
    if (out.is_open()) {
        schedule_.start_step(env_.clock.now());
    }
    // Every note-off of the column goes out before its first note-on.
    for (int track = 0; track < TRACK_COUNT; ++track) {
        if (notation::is_hold_marker(texts[track]) || !active[track]) {
            continue;
        }
        out.note_off(sent_note(*active[track]), note_off_velocity);
        if (score::is_blank_text(texts[track])) {
            active[track].reset();
        }
    }
    std::string line;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const std::string_view text = texts[track];
        if (notation::is_hold_marker(text) || score::is_blank_text(text) || !col_res[track]) {
            continue;
        }
        const Pitch pitch = *col_res[track];
        if (out.is_open()) {
            env_.clock.sleep_for(gap_before_note_on);
            out.note_on(sent_note(pitch), settings_.volume);
        }
        active[track] = pitch;
        state_.notes.last_notes[track] = pitch;
        line += line.empty() ? "[" + std::to_string(walk_.cur_msr) + ":" +
                                   std::to_string(walk_.sub + 1) + "] "
                             : " ";
        line += score::TRACK_NAMES[track].substr(4);  // without the leading "MEL_"
        line += ':';
        line += notation::midi_to_name(pitch + settings_.transpose);
    }
    if (!line.empty()) {
        env_.host.log(std::move(line));
    }
    if (out.is_open()) {
        schedule_.wait_step_end(env_.clock, env_.control);
    }
}

void PerformanceRun::silent_step(const TrackPitches& col_res, const TrackTexts& texts) {
    auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        const std::string_view text = texts[track];
        const bool blank = score::is_blank_text(text);
        if (!notation::is_hold_marker(text) && !blank && col_res[track]) {
            active[track] = col_res[track];
            state_.notes.last_notes[track] = col_res[track];
        } else if (blank) {
            active[track].reset();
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
    return "section " + std::to_string(state_.s_idx + 1) + ", measure " +
           std::to_string(walk_.cur_msr) + ", column " + std::to_string(walk_.col);
}

void report_failure(const std::exception& failure, RunHost& host, const std::string& where) {
    host.log(std::string("Error: ") + failure.what());
    std::cerr << "Error: " << failure.what() << '\n';
    if (!where.empty()) {
        std::cerr << "  while playing " << where << '\n';
    }
    std::cerr << "Stack trace:\n" << std::flush;
    std::array<void*, 64> frames{};
    const int depth = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    ::backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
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
        run->release_sounding_notes();
        environment.host.log(environment.host.text("msg_play_end"));
    } catch (const std::exception& failure) {
        report_failure(failure, environment.host, run ? run->position() : std::string());
        if (run) {
            // A failed run leaves no note hanging.
            try {
                run->release_sounding_notes();
            } catch (const std::exception&) {
                // The output itself failed; nothing more can be sent.
            }
        }
    }
}

}  // namespace sorvane::performance
