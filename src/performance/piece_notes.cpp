#include "performance/piece_notes.h"

#include <array>
#include <memory>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/run_host.h"
#include "performance/score_walk.h"
#include "performance/voice_sounder.h"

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
    NoteRecorder(Clock& clock, const StepInProgress& step, std::vector<PieceNote>& notes)
        : clock_(clock), step_(step), notes_(notes) {}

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
    Clock& clock_;
    const StepInProgress& step_;
    std::vector<PieceNote>& notes_;
    std::array<std::optional<std::size_t>, score::TRACK_COUNT> open_;
};

// Gathers the sounded steps into measures as the run reaches them. A step that is not the
// next one of the measure before begins a measure: another measure, or the same one again.
// Its lines go nowhere, as an unread run's.
class MeasureRecorder final : public RunHost {
  public:
    MeasureRecorder(Clock& clock, StepInProgress& step, std::vector<PlayedMeasure>& measures)
        : clock_(clock), step_(step), measures_(measures) {}

    void log(std::string /*line*/) override {}
    std::string text(std::string_view key) override { return std::string(key); }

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
        measures_.push_back(PlayedMeasure{where.section, where.measure, where.step, 1, where.column,
                                          step_.index, clock_.now()});
    }

  private:
    Clock& clock_;
    StepInProgress& step_;
    std::vector<PlayedMeasure>& measures_;
};

}  // namespace

PieceNotes piece_notes(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                       const RunSettings& settings, RunControl& control) {
    PieceNotes piece;
    VirtualClock clock;
    midi::MidiOutput output;
    output.publish(std::make_unique<DeafPort>());
    StepInProgress step;
    NoteRecorder recorder(clock, step, piece.notes);
    MeasureRecorder host(clock, step, piece.measures);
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
