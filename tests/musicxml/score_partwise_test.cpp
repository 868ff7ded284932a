/*
 * Writes small pieces as MusicXML and checks the result in two ways. Some tests query single
 * elements with XPath; others pass the text through heard, which replays the measures with a time
 * cursor, joins tied notes and returns what would sound, sorted. Pieces are built with note and
 * measures in sixteenth steps, whereas heard reports the file's own divisions, four to a
 * sixteenth. written joins the two sides by running the writer with a fixed title, step and tempo.
 */
#include "musicxml/score_partwise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace sorvane::musicxml {
namespace {

using performance::PieceNote;
using performance::PieceNotes;
using performance::PlayedMeasure;

constexpr double SIXTEENTH = 0.0625;
// Notes on this track are expected on staff 2, those on tracks 0 to 2 on staff 1.
constexpr int LEFT = 10;  // L_1

PieceNote note(int track, int pitch, std::int64_t on_step, std::int64_t off_step) {
    PieceNote made;
    made.track = track;
    made.pitch = pitch;
    made.on_step = on_step;
    // The step at which the note has ended, so 8 to 20 lasts twelve steps.
    made.off_step = off_step;
    return made;
}

// Measures of sixteen sixteenths, numbered from 1, in `keys`.
std::vector<PlayedMeasure> measures(const std::vector<std::string>& keys) {
    std::vector<PlayedMeasure> made;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        PlayedMeasure measure;
        measure.measure = static_cast<std::int64_t>(index) + 1;
        measure.steps = 16;
        // Start of the measure in steps from the beginning of the piece. It assumes sixteen steps
        // in each earlier measure, so a test may shorten the last measure without adjusting it.
        measure.steps_before = static_cast<std::int64_t>(index) * 16;
        measure.key = keys[index];
        made.push_back(measure);
    }
    return made;
}

std::string written(const PieceNotes& piece, std::int64_t transpose = 0) {
    std::ostringstream out;
    // The title holds characters that XML must escape, so reading it back also tests the escaping.
    write_score_partwise(out, piece, {"Test & <piece>", SIXTEENTH, 120.0, transpose});
    return out.str();
}

// A note as a reader of the file hears it: ties joined, times in the file's divisions.
struct HeardNote {
    int staff = 0;
    int voice = 0;
    int pitch = 0;
    long long on = 0;
    long long off = 0;
    friend bool operator==(const HeardNote&, const HeardNote&) = default;
    // Voice is left out of the order, so two notes that differ only in voice may come out either
    // way round; equality does compare it.
    friend bool operator<(const HeardNote& a, const HeardNote& b) {
        return std::tie(a.on, a.pitch, a.staff) < std::tie(b.on, b.pitch, b.staff);
    }
};

int midi_pitch(pugi::xml_node pitch) {
    static const std::map<std::string, int> letters{{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                                    {"G", 7}, {"A", 9}, {"B", 11}};
    // Octave 4 starts at (4 + 1) * 12 = 60, so F sharp there is 60 + 5 + 1 = 66. A missing alter
    // reads as 0, and an unknown step letter throws.
    return (pitch.child("octave").text().as_int() + 1) * 12 +
           letters.at(pitch.child_value("step")) + pitch.child("alter").text().as_int();
}

bool has_tie(pugi::xml_node note, const char* type) {
    // A note in the middle of a chain carries both a stop and a start, so looking at the first tie
    // alone would not do.
    for (pugi::xml_node tie : note.children("tie")) {
        if (std::string(tie.attribute("type").value()) == type) {
            return true;
        }
    }
    return false;
}

// Reads the notes back from the file as a notation program times them.
std::vector<HeardNote> heard(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<HeardNote> notes;
    // Holds indices into notes, since pointers would dangle once push_back reallocates. The
    // entries outlive a measure, which is what lets a tie cross the bar line.
    std::map<std::tuple<int, int, int>, std::size_t> tied;  // staff, voice, pitch
    long long measure_start = 0;
    for (pugi::xml_node measure : doc.child("score-partwise").child("part").children("measure")) {
        // at is the cursor within the measure, longest the furthest point it has reached, and
        // chord_on the start of the latest note.
        long long at = 0;
        long long longest = 0;
        long long chord_on = 0;
        for (pugi::xml_node child : measure.children()) {
            const std::string name = child.name();
            const long long duration = child.child("duration").text().as_llong();
            if (name == "backup") {
                // Moves back so that the next voice or staff is laid over the same stretch of
                // time.
                at -= duration;
            } else if (name == "note") {
                // A chord member starts with the note before it and must not advance the cursor,
                // or the chord would be played one note after another.
                const long long on = child.child("chord") ? chord_on : at;
                chord_on = on;
                if (!child.child("chord")) {
                    at += duration;
                }
                longest = std::max(longest, at);
                // Rests have moved the cursor by now, but they do not sound and are not recorded.
                if (!child.child("pitch")) {
                    continue;
                }
                const int staff = child.child("staff").text().as_int();
                const int voice = child.child("voice").text().as_int();
                const int pitch = midi_pitch(child.child("pitch"));
                const auto key = std::make_tuple(staff, voice, pitch);
                std::size_t index = notes.size();
                // A stop extends the note it continues. A stop without an open start falls through
                // and is recorded as a new note, so a broken tie shows up as an extra entry.
                if (const auto open = tied.find(key);
                    has_tie(child, "stop") && open != tied.end()) {
                    index = open->second;
                    tied.erase(open);
                    notes[index].off = measure_start + on + duration;
                } else {
                    notes.push_back(
                        {staff, voice, pitch, measure_start + on, measure_start + on + duration});
                }
                // Comes after the stop has erased its entry, so a note with both ties puts the
                // same index back and the chain goes on.
                if (has_tie(child, "start")) {
                    tied[key] = index;
                }
            }
        }
        // Uses the furthest point and not the cursor, which a backup may have left short of the
        // measure's end.
        measure_start += longest;
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

TEST(ScorePartwise, ANoteHeldOverTheBarLineIsTiedAndSoundsItsWholeLength) {
    PieceNotes piece;
    piece.measures = measures({"1", "1"});
    // The first two run from step 8 to 20, so they cross the bar at 16 and read back as one note
    // each, 8 * 4 = 32 to 20 * 4 = 80.
    piece.notes = {note(0, 60, 8, 20), note(1, 64, 8, 20), note(LEFT, 48, 0, 32)};
    const auto notes = heard(written(piece));
    // Four ticks a sixteenth.
    EXPECT_EQ(notes,
              (std::vector<HeardNote>{{2, 5, 48, 0, 128}, {1, 1, 60, 32, 80}, {1, 1, 64, 32, 80}}));
}

TEST(ScorePartwise, NotesThatBeginAndEndTogetherAreAChordAndOverlapsGoToAnotherVoice) {
    PieceNotes piece;
    piece.measures = measures({"1"});
    // 72 and 64 share both ends and form a chord in voice 1. 60 starts with them but lasts longer,
    // so it needs voice 2. 74 begins as the chord ends and fits in voice 1 again.
    piece.notes = {note(0, 72, 0, 8), note(1, 64, 0, 8), note(2, 60, 0, 16), note(0, 74, 8, 16)};
    const std::string xml = written(piece);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const auto chord_members = doc.select_nodes("//note[chord]");
    // Only the second note of a two-note chord carries the chord element, so one match means one
    // pair.
    ASSERT_EQ(chord_members.size(), 1U);
    EXPECT_EQ(chord_members.first().node().child("voice").text().as_int(), 1);
    EXPECT_EQ(heard(xml),
              (std::vector<HeardNote>{
                  {1, 2, 60, 0, 64}, {1, 1, 64, 0, 32}, {1, 1, 72, 0, 32}, {1, 1, 74, 32, 64}}));
}

TEST(ScorePartwise, EachMeasureIsNumberedTimedAndKeyedAsPlayed) {
    PieceNotes piece;
    piece.measures = measures({"1", "5", "5"});
    piece.measures[2].measure = 2;  // a repeat plays measure 2 again
    piece.measures[2].steps = 12;
    piece.notes = {note(0, 66, 16, 20), note(0, 70, 32, 36)};
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(written(piece).c_str()));
    const auto measures = doc.select_nodes("//measure");
    ASSERT_EQ(measures.size(), 3U);
    // The number keeps counting through the repeat, while the text shows the measure being played
    // again.
    EXPECT_STREQ(measures[2].node().attribute("number").value(), "3");
    EXPECT_STREQ(measures[2].node().attribute("text").value(), "2");
    EXPECT_EQ(doc.select_node("//measure[1]/attributes/key/fifths").node().text().as_int(), 0);
    EXPECT_EQ(doc.select_node("//measure[2]/attributes/key/fifths").node().text().as_int(), 1);
    // The key is the same as in measure 2, so it is not written again.
    EXPECT_FALSE(doc.select_node("//measure[3]/attributes/key"));
    EXPECT_EQ(doc.select_node("//measure[3]/attributes/time/beats").node().text().as_int(), 3);
    // G major spells the raised fourth as F sharp; B flat stays a flat between A and B.
    EXPECT_STREQ(doc.select_node("//measure[2]/note/pitch/step").node().text().get(), "F");
    EXPECT_EQ(doc.select_node("//measure[2]/note/pitch/alter").node().text().as_int(), 1);
    // The first note starts at step 16, which leaves measure 1 silent and filled by a
    // whole-measure rest.
    EXPECT_EQ(doc.select_node("//measure[1]/note/rest").node().attribute("measure").as_string(),
              std::string("yes"));
    EXPECT_STREQ(doc.select_node("//work-title").node().text().get(), "Test & <piece>");
    EXPECT_DOUBLE_EQ(doc.select_node("//sound").node().attribute("tempo").as_double(), 120.0);
    EXPECT_STREQ(doc.select_node("//measure[3]/barline/bar-style").node().text().get(),
                 "light-heavy");
}

TEST(ScorePartwise, TheKeySignatureMovesWithTheTransposition) {
    PieceNotes piece;
    piece.measures = measures({"1"});
    // Ten semitones down from C lands on D, since -10 and 2 are the same modulo 12, and D major
    // has two sharps. Pitch 66 is the major third above D.
    piece.notes = {note(0, 62 + 4, 0, 16)};
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(written(piece, -10).c_str()));
    EXPECT_EQ(doc.select_node("//key/fifths").node().text().as_int(), 2);        // D major
    EXPECT_EQ(doc.select_node("//note/pitch/alter").node().text().as_int(), 1);  // F sharp
}

TEST(ScorePartwise, APieceThatSoundsNothingIsStillAScore) {
    pugi::xml_document doc;
    // The piece has no measures at all, so the writer has to supply one itself.
    ASSERT_TRUE(doc.load_string(written(PieceNotes{}).c_str()));
    EXPECT_EQ(doc.select_nodes("//measure").size(), 1U);
    EXPECT_EQ(doc.select_nodes("//note/rest").size(), 2U);
}

}  // namespace
}  // namespace sorvane::musicxml
