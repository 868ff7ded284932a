#include "performance/piece_notes.h"

#include <array>
#include <memory>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_host.h"
#include "performance/score_walk.h"
#include "performance/voice_sounder.h"
#include "score/blank_text.h"
#include "score/sheet_layout.h"
#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

// An output that is open, so that the run sends and keeps time as it would with a device,
// and hears nothing.
class DeafPort final : public midi::MidiPort {
  public:
    void write_short(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void close() noexcept override {}
};

// The sounded step the run is at, and when it began on the run's clock.
struct StepInProgress {
    std::int64_t index = -1;
    Clock::Duration start{0};
};

// Pairs each voice's Note On with the Note Off that ends it. A Note Off for a note the
// run never struck (one held into the start measure from below it, or one already ended
// by a token that gives no note) ends nothing.
class NoteRecorder final : public SoundedNotes {
  public:
    NoteRecorder(const xlsx::Worksheet& ws, Clock& clock, const StepInProgress& step,
                 PieceNotes& piece)
        : ws_(ws), clock_(clock), step_(step), piece_(piece), notes_(piece.notes) {}

    // A measure's position has been recorded before its first step sounds.
    void step_sounds(const WalkStep& step) override {
        if (!piece_.measures.empty() && piece_.measures.back().steps == 1) {
            piece_.measures.back().key = step.key;
        }
        if (step.section->has_nav_row()) {
            const std::string_view mark =
                text::trim(ws_.cell_text(step.section->nav_row, step.where.column));
            if (!score::is_blank_text(mark)) {
                piece_.marks.push_back({step_.index, std::string(mark)});
            }
        }
    }

    void struck(const WalkStep& step, int track, int sent, int velocity) override {
        open_[track] = notes_.size();
        notes_.push_back(PieceNote{track, sent, velocity, clock_.now(), clock_.now(),
                                   step.where.section, step.where.measure, step.where.step,
                                   step.section->track_rows[track], step.where.column, step_.index,
                                   step_.index});
    }
    // A step's Note Offs go out at its very start; one that comes later ends the note after
    // the step (a mute at the next step's boundary, or the release at the end).
    void ended(int track) override {
        if (const auto index = std::exchange(open_[track], std::nullopt)) {
            PieceNote& note = notes_[*index];
            note.off = clock_.now();
            note.off_step = note.off == step_.start ? step_.index : step_.index + 1;
        }
    }

  private:
    const xlsx::Worksheet& ws_;
    Clock& clock_;
    const StepInProgress& step_;
    PieceNotes& piece_;
    std::vector<PieceNote>& notes_;
    std::array<std::optional<std::size_t>, score::TRACK_COUNT> open_;
};

// Gathers the sounded steps into measures as the run reaches them. A step that is not the
// next one of the measure before begins a measure: another measure, or the same one again.
// Its lines go to the host given, or nowhere, as an unread run's.
class MeasureRecorder final : public RunHost {
  public:
    MeasureRecorder(Clock& clock, StepInProgress& step, std::vector<PlayedMeasure>& measures,
                    RunHost* lines)
        : clock_(clock), step_(step), measures_(measures), lines_(lines) {}

    void log(std::string line) override {
        if (lines_ != nullptr) {
            lines_->log(std::move(line));
        }
    }
    std::string text(std::string_view key) override {
        return lines_ != nullptr ? lines_->text(key) : std::string(key);
    }
    void report_failure(std::string_view reason, std::string_view where) override {
        if (lines_ != nullptr) {
            lines_->report_failure(reason, where);
        }
    }

    void position(const RunPosition& where) override {
        step_ = {step_.index + 1, clock_.now()};
        if (!measures_.empty()) {
            PlayedMeasure& last = measures_.back();
            if (last.section == where.section && last.measure == where.measure &&
                last.first_step + last.steps == where.step) {
                ++last.steps;
                return;
            }
        }
        measures_.push_back(PlayedMeasure{where.section,
                                          where.measure,
                                          where.step,
                                          1,
                                          where.column,
                                          step_.index,
                                          clock_.now(),
                                          {}});
    }

  private:
    Clock& clock_;
    StepInProgress& step_;
    std::vector<PlayedMeasure>& measures_;
    RunHost* lines_;
};

}  // namespace

PieceNotes piece_notes(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                       const RunSettings& settings, RunControl& control, RunHost* lines) {
    PieceNotes piece;
    VirtualClock clock;
    midi::MidiOutput output;
    output.publish(std::make_unique<DeafPort>());
    StepInProgress step;
    NoteRecorder recorder(ws, clock, step, piece);
    MeasureRecorder host(clock, step, piece.measures, lines);
    RunEnvironment environment{host, output, clock, control, true, true};
    environment.notes = &recorder;
    const RunOutcome outcome = execute_logic(ws, row_map, settings, environment);
    piece.length = outcome.played;
    piece.endless = outcome.endless;
    piece.failure = outcome.failure;
    piece.failure_place = outcome.failure_place;
    return piece;
}

}  // namespace sorvane::performance
