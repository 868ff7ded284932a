#include "performance/score_walk.h"

#include <algorithm>
#include <utility>

#include "notation/pitch_tables.h"
#include "performance/performance_run.h"
#include "performance/prescan.h"
#include "performance/step_schedule.h"
#include "score/blank_text.h"
#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

using score::TRACK_COUNT;

ScoreWalk::ScoreWalk(const xlsx::Worksheet& ws, std::vector<score::Section> sections,
                     WalkOptions options)
    : ws_(ws), sects_info_(std::move(sections)), options_(options), loop_(options.loop_to) {}

std::chrono::nanoseconds ScoreWalk::played() const {
    return steps_duration(options_.step_seconds, sounded_);
}

// The walk goes on from where the last call left it until it reaches a column; each phase
// is one place of the walk over sections, measures and columns.
bool ScoreWalk::advance() {
    while (true) {
        switch (phase_) {
            case Phase::start_pass:
                prescan_measures(ws_, sects_info_, options_.start_msr, state_.notes);
                phase_ = Phase::next_section;
                break;
            case Phase::next_section:
                if (state_.s_idx >= sects_info_.size()) {
                    pass_over();
                } else {
                    enter_section(std::exchange(arrival_, std::nullopt));
                }
                break;
            case Phase::next_measure: {
                const auto number =
                    score::measure_number(ws_.cell(sects_info_[state_.s_idx].msr_row, walk_.c_col));
                if (!number) {
                    section_over(MarkOutcome::go_on());  // the section is done
                    break;
                }
                walk_.cur_msr = *number;
                if (repeats_endlessly()) {
                    section_over(MarkOutcome::finish());
                    break;
                }
                auto context = marks();
                if (const MarkOutcome entry = measure_entry_hook(context); entry.ends_measure()) {
                    measure_over(entry);
                    break;
                }
                time_through_ = ++entries_[{state_.s_idx, walk_.c_col}];
                walk_.sub = 0;
                phase_ = Phase::column;
                break;
            }
            case Phase::column:
                if (walk_.sub >= state_.current_m_w) {
                    measure_over(MarkOutcome::go_on());
                    break;
                }
                play_column();
                phase_ = Phase::after_column;
                return true;
            case Phase::after_column:
                finish_step();
                break;
            case Phase::over:
                return false;
        }
    }
}

void ScoreWalk::finish_step() {
    if (phase_ != Phase::after_column) {
        return;
    }
    phase_ = Phase::column;
    if (const MarkOutcome outcome = after_column(); outcome.ends_measure()) {
        measure_over(outcome);
    } else {
        ++walk_.sub;
    }
}

// Enters the current section where `arrival` leads, or at its first measure.
void ScoreWalk::enter_section(const std::optional<MarkOutcome>& arrival) {
    const score::Section& section = sects_info_[state_.s_idx];
    const auto columns = score::measure_columns(ws_, section.msr_row);
    if (columns.size() >= 2) {
        state_.current_m_w = columns[1] - columns[0];
    }
    walk_.c_col = entry_column(section, columns.empty() ? 1 : columns.front(), arrival);
    phase_ = Phase::next_measure;
}

// A jump back to a place without a measure (a repeat or D.C. back to the sheet's start)
// enters the section at its first measure instead.
std::int64_t ScoreWalk::entry_column(const score::Section& section, std::int64_t first,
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

// A walk through the piece once cannot follow a piece that repeats forever: it ends at the
// measure the piece starts to repeat from.
bool ScoreWalk::repeats_endlessly() {
    if (!options_.once_through || !visited_.revisit(state_, walk_.c_col)) {
        return false;
    }
    notices_.push_back({WalkNotice::Kind::endless, walk_.cur_msr, {}});
    endless_ = true;
    return true;
}

void ScoreWalk::play_column() {
    const score::Section& section = sects_info_[state_.s_idx];
    walk_.col = walk_.c_col + walk_.sub;
    auto context = marks();
    column_start_hook(context);

    WalkStep& step = step_;
    step.column = notation::resolve_column_with_sweeps(
        ws_, section, walk_.col, notation::ResolveVariant::performance, state_.notes);
    step.where = RunPosition{state_.s_idx, walk_.cur_msr, walk_.sub + 1, walk_.col, played()};
    step.where.time_through = time_through_;
    step.section = &section;
    step.sounding = walk_.cur_msr >= options_.start_msr;
    step.last_of_measure = walk_.sub == state_.current_m_w - 1;
    step.measure_width = state_.current_m_w;
    step.key = state_.notes.current_key;
    step.chord_base = state_.notes.cur_cb_note;
    step.bass = state_.notes.cur_ba_note;
    keep_notes(step);
    if (step.sounding) {
        loop_.column_played(walk_.cur_msr, step.last_of_measure);
        ++sounded_;
    }
}

// A voice's note ends unless a hold marker keeps it sounding, and a blank cell leaves the
// voice silent; a voice whose cell is neither strikes the note it resolved to, if any.
// Below the start measure nothing ends or sounds, but the voices keep their notes, so that
// the first sounded step follows on from them.
void ScoreWalk::keep_notes(WalkStep& step) {
    auto& active = state_.notes.active_notes;
    for (int track = 0; track < TRACK_COUNT; ++track) {
        VoiceStep& voice = step.voices[track];
        const std::string_view text = step.column.texts[track];
        voice = VoiceStep{};
        voice.hold_marker = notation::is_hold_marker(text);
        voice.blank = score::is_blank_text(text);
        if (voice.hold_marker) {
            voice.held = active[track];
            continue;
        }
        if (step.sounding) {
            voice.released = active[track];
        }
        if (voice.blank) {
            active[track].reset();
        } else if (const auto pitch = step.column.notes[track]) {
            voice.struck = pitch;
            active[track] = pitch;
            state_.notes.last_notes[track] = pitch;
        }
    }
}

// The column's tags are kept, then Fine, and in a measure's last column the repeat end,
// Coda, D.S. and D.C.
MarkOutcome ScoreWalk::after_column() {
    const score::Section& section = sects_info_[state_.s_idx];
    notation::capture_tags(ws_, walk_.col, section, step_.column.notes, state_.notes);
    auto context = marks();
    const MarkOutcome end = column_end_hook(context);
    if (end.ends_measure() || walk_.sub != state_.current_m_w - 1) {
        return end;
    }
    return measure_end_hook(context);
}

// The loop's last measure ends the pass, whatever its marks say.
void ScoreWalk::measure_over(const MarkOutcome& outcome) {
    if (loop_.pass_over()) {
        section_over(MarkOutcome::finish());
    } else if (outcome.ends_measure()) {
        section_over(outcome);
    } else {
        walk_.c_col += state_.current_m_w;
        phase_ = Phase::next_measure;
    }
}

// Every outcome of the marks is carried out here: a jump enters its section at the
// target, a finish ends the pass, and a section that ends without either passes the walk
// on to the next section.
void ScoreWalk::section_over(const MarkOutcome& outcome) {
    switch (outcome.kind) {
        case MarkOutcome::Kind::finish:
            pass_over();
            return;
        case MarkOutcome::Kind::jump:
            state_.s_idx = outcome.target.section;
            arrival_ = outcome;
            break;
        case MarkOutcome::Kind::none:
            ++state_.s_idx;
            break;
    }
    phase_ = Phase::next_section;
}

// A loop's next pass begins as a walk started at the start measure would, with the context
// of the pre-scan; the reader ends what still sounds at that seam.
void ScoreWalk::pass_over() {
    if (loop_.pass_over() && !options_.once_through) {
        notices_.push_back(loop_.begin_next_pass());
        state_ = RunState{};
        walk_ = WalkPosition{};
        visited_ = VisitedMeasures{};
        entries_.clear();
        arrival_.reset();
        phase_ = Phase::start_pass;
        return;
    }
    if (auto notice = loop_.end_notice(options_.once_through)) {
        notices_.push_back(std::move(*notice));
    }
    phase_ = Phase::over;
}

std::string ScoreWalk::position() const {
    if (sects_info_.empty()) {
        return {};
    }
    // A walk that ran out of sections has passed the last one: its place is still there.
    const std::size_t section = std::min(state_.s_idx, sects_info_.size() - 1);
    return "section " + std::to_string(section + 1) + ", measure " + std::to_string(walk_.cur_msr) +
           ", column " + std::to_string(walk_.col);
}

std::unique_ptr<ScoreWalk> walk_once(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                     const RunSettings& settings) {
    auto sections = score::find_sections(ws, row_map);
    if (sections.empty()) {
        return nullptr;
    }
    const double step = score::step_duration(ws, sections.front(), settings.speed_factor);
    return std::make_unique<ScoreWalk>(
        ws, std::move(sections),
        WalkOptions{settings.start_msr, settings.practice.loop_to, true, step});
}

}  // namespace sorvane::performance
