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

// Pairs each voice's Note On with the Note Off that ends it. A Note Off for a note the
// run never struck (one held into the start measure from below it, or one already ended
// by a token that gives no note) ends nothing.
class NoteRecorder final : public SoundedNotes {
  public:
    NoteRecorder(Clock& clock, std::vector<PieceNote>& notes) : clock_(clock), notes_(notes) {}

    void struck(const WalkStep& step, int track, int sent, int velocity) override {
        open_[track] = notes_.size();
        notes_.push_back(PieceNote{track, sent, velocity, clock_.now(), clock_.now(),
                                   step.where.section, step.where.measure, step.where.step,
                                   step.section->track_rows[track], step.where.column});
    }
    void ended(int track) override {
        if (const auto index = std::exchange(open_[track], std::nullopt)) {
            notes_[*index].off = clock_.now();
        }
    }

  private:
    Clock& clock_;
    std::vector<PieceNote>& notes_;
    std::array<std::optional<std::size_t>, score::TRACK_COUNT> open_;
};

// Gathers the sounded steps into measures as the run reaches them. A step that is not the
// next one of the measure before begins a measure: another measure, or the same one again.
// Its lines go nowhere, as an unread run's.
class MeasureRecorder final : public RunHost {
  public:
    MeasureRecorder(Clock& clock, std::vector<PlayedMeasure>& measures)
        : clock_(clock), measures_(measures) {}

    void log(std::string /*line*/) override {}
    std::string text(std::string_view key) override { return std::string(key); }

    void position(const RunPosition& where) override {
        if (!measures_.empty()) {
            PlayedMeasure& last = measures_.back();
            if (last.section == where.section && last.measure == where.measure &&
                last.first_step + last.steps == where.step) {
                ++last.steps;
                return;
            }
        }
        measures_.push_back(
            PlayedMeasure{where.section, where.measure, where.step, 1, where.column, clock_.now()});
    }

  private:
    Clock& clock_;
    std::vector<PlayedMeasure>& measures_;
};

}  // namespace

PieceNotes piece_notes(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                       const RunSettings& settings, RunControl& control) {
    PieceNotes piece;
    VirtualClock clock;
    midi::MidiOutput output;
    output.publish(std::make_unique<DeafPort>());
    NoteRecorder recorder(clock, piece.notes);
    MeasureRecorder host(clock, piece.measures);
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
