/*
 * Writes a piece as a partwise MusicXML score for piano on two staves. `ScoreWriter` first
 * prepares the tick grid, the measures, the staff voices and a cursor for each voice. `write` then
 * goes through the measures in order, building each as a small document that is printed and
 * dropped, between outer tags written by hand. Within a measure the voices follow one another,
 * with a backup to its start between them, and `MeasureWriter` turns their notes and rests into
 * XML. Cursors, key and time signature carry over from one measure to the next, so the order of
 * the measures matters.
 */
#include "musicxml/score_partwise.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "musicxml/note_values.h"
#include "musicxml/piano_voices.h"
#include "notation/pitch_tables.h"
#include "notation/staff_spelling.h"
#include "text/decimal_text.h"

namespace sorvane::musicxml {

namespace {

using performance::PlayedMeasure;

constexpr const char* INDENT = "  ";
constexpr int STAFF_COUNT = 2;
constexpr int SEMITONES = 12;
constexpr notation::Pitch MIDDLE_C = 60;

void add_text(pugi::xml_node parent, const char* name, std::string_view text) {
    // The text is copied into a string because pugixml expects a terminated one, while a view such
    // as the single step letter in `MeasureWriter::add` has no terminator.
    parent.append_child(name).text().set(std::string(text).c_str());
}

void add_number(pugi::xml_node parent, const char* name, std::int64_t value) {
    parent.append_child(name).text().set(static_cast<long long>(value));
}

// The signature of the key in force at a measure, moved as the run transposes.
notation::KeySignature measure_key(const PlayedMeasure& measure, std::int64_t transpose) {
    // A remainder keeps the sign of a negative transpose, so 12 is added before the second
    // remainder to bring it into 0 to 11: -3 gives 9 and -14 gives 10.
    const std::int64_t shift = ((transpose % SEMITONES) + SEMITONES) % SEMITONES;
    return notation::major_key_signature(
        MIDDLE_C + (notation::key_tonic(measure.key) + static_cast<int>(shift)) % SEMITONES);
}

// A note, chord member or rest as it is written into a measure.
struct WrittenNote {
    std::optional<int> pitch;  // none: a rest
    bool in_chord = false;     // after the chord's first note
    bool whole_measure = false;
    bool hidden = false;  // a rest that only keeps a further voice's time
    bool tie_stop = false;
    bool tie_start = false;
    NotatedValue value;
    int voice = 1;
    int staff = 1;
};

class MeasureWriter {
  public:
    MeasureWriter(pugi::xml_node measure, const StepGrid& grid, notation::KeySignature key)
        : measure_(measure), grid_(grid), key_(key) {}

    // The children are appended in the order MusicXML prescribes for a note, so a new element has
    // to go in at its own place, not simply at the end.
    void add(const WrittenNote& written) {
        pugi::xml_node note = measure_.append_child("note");
        if (written.hidden) {
            note.append_attribute("print-object") = "no";
        }
        if (written.in_chord) {
            note.append_child("chord");
        }
        if (written.pitch) {
            const notation::SpelledPitch spelled = notation::spell_in_key(*written.pitch, key_);
            pugi::xml_node pitch = note.append_child("pitch");
            add_text(pitch, "step", std::string_view(&spelled.letter, 1));
            if (spelled.alter != 0) {
                add_number(pitch, "alter", spelled.alter);
            }
            add_number(pitch, "octave", spelled.octave);
        } else {
            pugi::xml_node rest = note.append_child("rest");
            if (written.whole_measure) {
                rest.append_attribute("measure") = "yes";
            }
        }
        add_number(note, "duration", written.value.ticks);
        if (written.tie_stop) {
            note.append_child("tie").append_attribute("type") = "stop";
        }
        if (written.tie_start) {
            note.append_child("tie").append_attribute("type") = "start";
        }
        add_number(note, "voice", written.voice);
        // A whole-measure rest has a duration but no note type, since the measure may have any
        // length; the type in its value is not written.
        if (!written.whole_measure) {
            add_text(note, "type", written.value.type);
            for (int dot = 0; dot < written.value.dots; ++dot) {
                note.append_child("dot");
            }
            if (grid_.actual > 1) {
                pugi::xml_node modification = note.append_child("time-modification");
                add_number(modification, "actual-notes", grid_.actual);
                add_number(modification, "normal-notes", grid_.normal);
            }
        }
        add_number(note, "staff", written.staff);
        // A tie is written twice: `tie` above is for the sound, `tied` here for the drawn curve. A
        // middle piece of a long note carries both a stop and a start.
        if (written.tie_stop || written.tie_start) {
            pugi::xml_node notations = note.append_child("notations");
            if (written.tie_stop) {
                notations.append_child("tied").append_attribute("type") = "stop";
            }
            if (written.tie_start) {
                notations.append_child("tied").append_attribute("type") = "start";
            }
        }
    }

    // Moves the position in the measure back by `ticks`, which has to equal what the last voice
    // wrote for the next one to begin at the same place.
    void backup(std::int64_t ticks) {
        add_number(measure_.append_child("backup"), "duration", ticks);
    }

  private:
    pugi::xml_node measure_;
    const StepGrid& grid_;
    notation::KeySignature key_;
};

// One staff voice through the measures, in order: where its next chord is.
struct VoiceCursor {
    const StaffVoice* voice = nullptr;
    int staff = 1;
    std::size_t next = 0;  // the first chord that has not ended before the measure
};

class ScoreWriter {
  public:
    ScoreWriter(std::ostream& out, const performance::PieceNotes& piece,
                const ScoreHeading& heading)
        : out_(out), heading_(heading), grid_(step_grid(heading.step_ratio)) {
        // Copied so that a measure can be added to an empty piece; `grid_` is already set at this
        // point, as `quarter_steps` needs it.
        measures_ = piece.measures;
        if (measures_.empty()) {
            // A piece that sounds nothing is still a score: one empty measure.
            measures_.push_back(PlayedMeasure{0, 1, 1, quarter_steps(4), 1, 0, {}, {}});
        }
        const PlayedMeasure& last = measures_.back();
        staves_ = piano_voices(piece.notes, last.steps_before + last.steps);
        // Cursors go in staff by staff, upper first, and `write_measure` recognises a staff's
        // first voice by this order. They point into `staves_`, which therefore must not change
        // from here on.
        for (int staff = 0; staff < STAFF_COUNT; ++staff) {
            for (const StaffVoice& voice : staves_[staff]) {
                cursors_.push_back({&voice, staff + 1, 0});
            }
        }
    }

    void write() {
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                "<score-partwise version=\"4.0\">\n";
        write_heading();
        out_ << INDENT << "<part id=\"P1\">\n";
        for (std::size_t index = 0; index < measures_.size(); ++index) {
            write_measure(index);
        }
        out_ << INDENT << "</part>\n</score-partwise>\n";
    }

  private:
    // The steps that fill so many quarter notes, at least one. For sixteenth steps, with 16
    // divisions and 4 ticks a step, four quarters give 4 * 16 / 4 = 16 steps.
    std::int64_t quarter_steps(std::int64_t quarters) const {
        return std::max<std::int64_t>(1, quarters * grid_.divisions / grid_.step_ticks);
    }

    // Prints the children rather than the document, `depth` levels in, so that each part lines up
    // inside the tags that `write` puts out by hand.
    void print(const pugi::xml_document& part, unsigned depth) {
        for (pugi::xml_node node : part.children()) {
            node.print(out_, INDENT, pugi::format_indent, pugi::encoding_utf8, depth);
        }
    }

    void write_heading() {
        pugi::xml_document heading;
        add_text(heading.append_child("work"), "work-title", heading_.title);
        pugi::xml_node encoding = heading.append_child("identification").append_child("encoding");
        add_text(encoding, "software", "Sorvane");
        pugi::xml_node part = heading.append_child("part-list").append_child("score-part");
        part.append_attribute("id") = "P1";
        add_text(part, "part-name", "Piano");
        print(heading, 1);
    }

    void write_measure(std::size_t index) {
        const PlayedMeasure& played = measures_[index];
        const std::int64_t ticks = played.steps * grid_.step_ticks;
        const notation::KeySignature key = measure_key(played, heading_.transpose);
        const TimeSignature time = time_signature(ticks, grid_);

        pugi::xml_document part;
        pugi::xml_node measure = part.append_child("measure");
        // A measure that a repeat plays again is a measure of its own in the unrolled score:
        // numbered in order, it shows the sheet's number.
        measure.append_attribute("number") = std::to_string(index + 1).c_str();
        measure.append_attribute("text") = std::to_string(played.measure).c_str();
        write_attributes(measure, index == 0, key, time);
        if (index == 0) {
            write_tempo(measure);
        }
        MeasureWriter writer(measure, grid_, key);
        const std::int64_t first = played.steps_before;
        const std::int64_t end = first + played.steps;
        bool first_voice = true;
        for (std::size_t c = 0; c < cursors_.size(); ++c) {
            VoiceCursor& cursor = cursors_[c];
            // The first voice of each staff is written in every measure, as a rest if it has
            // nothing to play, so that neither staff is left without content.
            const bool leads_staff = c == 0 || cursors_[c - 1].staff != cursor.staff;
            if (!leads_staff && !sounds_in(cursor, end)) {
                continue;  // a further voice is written only where it has notes
            }
            // Each voice written fills the measure to its end, so going back by the measure's full
            // length leads to its start.
            if (!first_voice) {
                writer.backup(ticks);
            }
            first_voice = false;
            write_voice(writer, cursor, first, end, !leads_staff);
        }
        if (index + 1 == measures_.size()) {
            pugi::xml_node barline = measure.append_child("barline");
            barline.append_attribute("location") = "right";
            add_text(barline, "bar-style", "light-heavy");
        }
        print(part, 2);
        key_ = key;
        time_ = time;
    }

    void write_attributes(pugi::xml_node measure, bool first, notation::KeySignature key,
                          TimeSignature time) {
        // In the first measure `first` decides alone, since `key_` and `time_` hold nothing
        // written yet; later they are the signatures of the measure before.
        const bool key_changes = first || key != key_;
        const bool time_changes = first || time != time_;
        if (!key_changes && !time_changes) {
            return;
        }
        pugi::xml_node attributes = measure.append_child("attributes");
        if (first) {
            add_number(attributes, "divisions", grid_.divisions);
        }
        if (key_changes) {
            add_number(attributes.append_child("key"), "fifths", key.fifths);
        }
        if (time_changes) {
            pugi::xml_node signature = attributes.append_child("time");
            add_number(signature, "beats", time.beats);
            add_number(signature, "beat-type", time.beat_type);
        }
        if (first) {
            add_number(attributes, "staves", STAFF_COUNT);
            add_clef(attributes, 1, "G", 2);
            add_clef(attributes, 2, "F", 4);
        }
    }

    static void add_clef(pugi::xml_node attributes, int staff, const char* sign, int line) {
        pugi::xml_node clef = attributes.append_child("clef");
        clef.append_attribute("number") = staff;
        add_text(clef, "sign", sign);
        add_number(clef, "line", line);
    }

    void write_tempo(pugi::xml_node measure) const {
        // The negated comparison catches NaN as well as zero and negatives; infinity passes it and
        // needs the second test. The score then carries no tempo.
        if (!(heading_.quarter_bpm > 0.0) || !std::isfinite(heading_.quarter_bpm)) {
            return;
        }
        pugi::xml_node direction = measure.append_child("direction");
        direction.append_attribute("placement") = "above";
        pugi::xml_node metronome =
            direction.append_child("direction-type").append_child("metronome");
        add_text(metronome, "beat-unit", "quarter");
        add_text(metronome, "per-minute", text::decimal_text(heading_.quarter_bpm, 2));
        add_number(direction, "staff", 1);
        // The sounding tempo keeps every digit, so that a reader times the notes as played.
        direction.append_child("sound").append_attribute("tempo") =
            text::decimal_text(heading_.quarter_bpm, 9).c_str();
    }

    // Relies on the cursor standing at the first chord that has not ended before the measure: such
    // a chord sounds in the measure if it begins before `end`, even when it began in an earlier
    // one.
    bool sounds_in(const VoiceCursor& cursor, std::int64_t end) const {
        const auto& chords = cursor.voice->chords;
        return cursor.next < chords.size() && chords[cursor.next].on < end;
    }

    // The voice's chords and the rests between them, from step `first` to `end`.
    void write_voice(MeasureWriter& writer, VoiceCursor& cursor, std::int64_t first,
                     std::int64_t end, bool hidden_rests) {
        const auto& chords = cursor.voice->chords;
        const int voice = cursor.voice->number;
        // The step up to which the voice has been written; a gap between it and the next chord
        // becomes rests.
        std::int64_t at = first;
        // Only a staff's first voice gets here with nothing to play, as `write_measure` skips the
        // others, so this rest is left visible.
        if (!sounds_in(cursor, end)) {
            writer.add({std::nullopt,
                        false,
                        true,
                        false,
                        false,
                        false,
                        {"whole", 0, (end - first) * grid_.step_ticks},
                        voice,
                        cursor.staff});
            return;
        }
        for (std::size_t index = cursor.next; index < chords.size() && chords[index].on < end;
             ++index) {
            const Chord& chord = chords[index];
            // A chord that crosses a barline is cut to the measure and tied. With measures of 16
            // steps, one from 14 to 18 is written as 14 to 16 with a tie start, then as 16 to 18
            // with a tie stop.
            const std::int64_t from = std::max(chord.on, first);
            write_rest(writer, cursor, at - first, from - at, hidden_rests);
            const std::int64_t to = std::min(chord.off, end);
            write_chord(writer, cursor, chord, from - first, to - from,
                        chord.on<first, chord.off> end);
            at = to;
        }
        write_rest(writer, cursor, at - first, end - at, hidden_rests);
        // A chord that goes on past `end` holds the cursor, so that the next measure writes its
        // remainder; one that ends exactly at `end` is done.
        while (cursor.next < chords.size() && chords[cursor.next].off <= end) {
            ++cursor.next;
        }
    }

    // Zero steps give no values, so chords that follow without a gap get no rest between them. The
    // offset counts from the measure's start, because a note value is chosen by where it falls in
    // the measure.
    void write_rest(MeasureWriter& writer, const VoiceCursor& cursor, std::int64_t offset,
                    std::int64_t steps, bool hidden) {
        for (const NotatedValue& value :
             notated_values(offset * grid_.step_ticks, steps * grid_.step_ticks, grid_)) {
            writer.add({std::nullopt, false, false, hidden, false, false, value,
                        cursor.voice->number, cursor.staff});
        }
    }

    void write_chord(MeasureWriter& writer, const VoiceCursor& cursor, const Chord& chord,
                     std::int64_t offset, std::int64_t steps, bool tied_from_before, bool tied_on) {
        const auto values =
            notated_values(offset * grid_.step_ticks, steps * grid_.step_ticks, grid_);
        // A span may need several values: five sixteenth steps from the start of a measure become
        // a quarter tied to a sixteenth. Joints inside the span are tied; only the first piece can
        // take a tie from the measure before, and only the last can pass one on.
        for (std::size_t piece = 0; piece < values.size(); ++piece) {
            const bool stop = piece > 0 || tied_from_before;
            const bool start = piece + 1 < values.size() || tied_on;
            // The pitches share one value and the same ties; all but the first are marked as chord
            // members, so that they sound with it instead of after it.
            for (std::size_t member = 0; member < chord.pitches.size(); ++member) {
                writer.add({chord.pitches[member], member > 0, false, false, stop, start,
                            values[piece], cursor.voice->number, cursor.staff});
            }
        }
    }

    std::ostream& out_;
    const ScoreHeading& heading_;
    const StepGrid grid_;
    std::vector<PlayedMeasure> measures_;
    PianoStaves staves_;
    std::vector<VoiceCursor> cursors_;
    notation::KeySignature key_;
    TimeSignature time_;
};

}  // namespace

void write_score_partwise(std::ostream& out, const performance::PieceNotes& piece,
                          const ScoreHeading& heading) {
    ScoreWriter(out, piece, heading).write();
}

}  // namespace sorvane::musicxml
