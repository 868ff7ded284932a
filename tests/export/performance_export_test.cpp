#include "export/performance_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <stdexcept>

#include "export/musicxml_export.h"
#include "export_fixture.h"
#include "midi/audio_renderer.h"

namespace sorvane::exporting::testing {
namespace {

namespace fs = std::filesystem;

// A piece of three measures of width 4: chords, a held note, a rest and a melody.
xlsx::Worksheet small_piece(std::string_view step = "8", std::string_view tempo = "4=120") {
    ScoreSheet sheet;
    sheet.tempo(step, tempo).measures(3);
    sheet.right(1, 2, "1").right(2, 2, "3").left(1, 2, "1");
    sheet.right(1, 3, "-").right(2, 3, "4").left(1, 3, "-");
    sheet.right(1, 4, "5").right(2, 4, "").left(1, 4, "-");
    sheet.right(1, 6, "1").right(1, 7, "2").right(1, 8, "3").right(1, 9, "4");
    sheet.right(1, 10, "5").left(1, 10, "5").right(1, 11, "-").right(1, 12, "3");
    return sheet.build();
}

// Six measures with a segno, To Coda, D.S. al Coda and the Coda, each measure two notes.
xlsx::Worksheet coda_piece() {
    ScoreSheet sheet;
    sheet.tempo("4", "4=100").measures(6);
    for (int m = 0; m < 6; ++m) {
        sheet.right(1, 2 + 4 * m, std::to_string(1 + m % 5)).right(1, 4 + 4 * m, "3");
    }
    sheet.mark(6, "$").mark(13, "To Coda").mark(17, "D.S. al Coda").mark(18, "Coda");
    return sheet.build();
}

// Three measures and a D.C. at the end: the piece never ends.
xlsx::Worksheet endless_piece() {
    ScoreSheet sheet;
    sheet.tempo("8", "4=90").measures(3);
    for (int m = 0; m < 3; ++m) {
        sheet.right(1, 2 + 4 * m, std::to_string(1 + m)).left(1, 2 + 4 * m, "1");
    }
    sheet.mark(13, "D.C.");
    return sheet.build();
}

performance::RunSettings settings_with(double speed, std::int64_t start) {
    return {speed, "Piano", start, 0, 80};
}

class TempFolder {
  public:
    TempFolder() {
        path_ =
            fs::temp_directory_path() /
            ("sorvane_export_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Every name in the folder.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(path_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    fs::path path_;
};

struct PieceCase {
    std::string name;
    xlsx::Worksheet (*piece)();
    performance::RunSettings settings;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportedPiece : public ::testing::TestWithParam<PieceCase> {};

// The capture holds every message the played run sends, in its order, each on its step's
// onset; the last Note Offs at the end of the music.
TEST_P(ExportedPiece, CapturesWhatTheRunSendsOnTheOnsets) {
    const auto ws = GetParam().piece();
    LinesHost host;
    performance::RunControl control;
    const auto captured =
        capture_performance(ws, sample_row_map(), GetParam().settings, host, control);
    ASSERT_TRUE(captured.complete());
    EXPECT_FALSE(captured.endless);
    const auto played = played_on_onsets(ws, GetParam().settings);
    ASSERT_GT(played.messages.size(), 4u);
    EXPECT_EQ(captured.messages, played.messages);
    EXPECT_EQ(captured.length, played.length);
    EXPECT_EQ(host.lines().back(), "--- Playback Finished ---");
}

// Read back, the file has one tempo and every note's pitch, velocity, onset and end as the
// played run sent them, to the nearest tick.
TEST_P(ExportedPiece, FileReadBackHoldsTheRunsNotes) {
    const auto ws = GetParam().piece();
    TempFolder folder;
    LinesHost host;
    performance::RunControl control;
    const auto outcome = export_midi_file({ws, sample_row_map(), GetParam().settings},
                                          folder / "piece.mid", host, control);
    ASSERT_EQ(outcome.status, ExportOutcome::Status::written) << outcome.reason;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"piece.mid"});

    const ReadFile file = read_midi_file(file_bytes(folder / "piece.mid"));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 480);
    ASSERT_EQ(file.tempos.size(), 1u);
    EXPECT_EQ(file.programs, std::vector<int>{0});
    const auto played = played_on_onsets(ws, GetParam().settings);
    EXPECT_EQ(file.notes, notes_of(played.messages, file.tempos.front()));
    EXPECT_EQ(file.track_ends.back(), tick_of(played.length, file.tempos.front()));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ExportedPiece,
    ::testing::Values(PieceCase{"ChordsHoldsAndRests", [] { return small_piece(); },
                                settings_with(1.0, 1)},
                      PieceCase{"SegnoAndCoda", coda_piece, settings_with(1.0, 1)},
                      PieceCase{"StartMeasureAndSpeed", coda_piece, settings_with(1.5, 2)},
                      PieceCase{"TransposedAndSoft",
                                [] { return small_piece("16", "2=50"); },
                                {0.75, "Piano", 1, 3, 33}}),
    [](const auto& info) { return info.param.name; });

// The tempo is the first section's: a quarter of the whole note at the run's speed.
TEST(MidiExport, TempoIsTheRunsQuarterNote) {
    const auto ws = coda_piece();  // 4=100: a quarter lasts 0.6 s
    LinesHost host;
    performance::RunControl control;
    const auto captured =
        capture_performance(ws, sample_row_map(), settings_with(1.5, 1), host, control);
    EXPECT_DOUBLE_EQ(captured.quarter_seconds, 0.4);
    EXPECT_DOUBLE_EQ(captured.step_seconds, 0.4);
    EXPECT_EQ(tempo_of(captured.quarter_seconds), 400000u);
}

// Ten thousand steps of a seventh of a whole note, which fall between ticks: each onset is
// the tick nearest its exact time, never one that errors have gathered into.
TEST(MidiExport, LongPieceOnsetsDoNotDrift) {
    constexpr int steps = 10000;
    ScoreSheet sheet;
    sheet.tempo("7", "4=120").measures(steps / 4);
    for (int col = 2; col < 2 + steps; ++col) {
        sheet.right(1, col, col % 2 == 0 ? "1" : "5");
    }
    const auto ws = sheet.build();
    TempFolder folder;
    LinesHost host;
    performance::RunControl control;
    const auto outcome = export_midi_file({ws, sample_row_map(), settings_with(1.0, 1)},
                                          folder / "long.mid", host, control);
    ASSERT_EQ(outcome.status, ExportOutcome::Status::written) << outcome.reason;
    const ReadFile file = read_midi_file(file_bytes(folder / "long.mid"));
    ASSERT_EQ(file.notes.size(), static_cast<std::size_t>(steps));
    // A quarter is 480 ticks, a step 4/7 of it: step n starts on n × 1920 / 7 ticks.
    for (std::int64_t n = 0; n < steps; ++n) {
        const std::int64_t nearest = (n * 1920 * 2 + 7) / 14;
        ASSERT_EQ(file.notes[n].on, nearest) << "step " << n;
        ASSERT_EQ(file.notes[n].off, ((n + 1) * 1920 * 2 + 7) / 14) << "step " << n;
    }
}

// A piece that repeats forever is written once through and says so.
TEST(MidiExport, EndlessPieceIsWrittenOnce) {
    const auto ws = endless_piece();
    TempFolder folder;
    LinesHost host;
    performance::RunControl control;
    const auto outcome = export_midi_file({ws, sample_row_map(), settings_with(1.0, 1)},
                                          folder / "endless.mid", host, control);
    ASSERT_EQ(outcome.status, ExportOutcome::Status::written) << outcome.reason;
    EXPECT_TRUE(outcome.endless);
    const ReadFile file = read_midi_file(file_bytes(folder / "endless.mid"));
    std::vector<int> melody;
    // The run goes to its D.C. and around once more, up to where it would start over:
    // measures 1 to 3 twice, each struck in its first step, a step being 240 ticks.
    std::vector<int> onsets;
    for (const FileNote& note : file.notes) {
        if (note.pitch != 60)
            melody.push_back(note.pitch);
        onsets.push_back(static_cast<int>(note.on / 960));
    }
    EXPECT_EQ(melody, (std::vector<int>{62, 64, 62, 64}));
    EXPECT_EQ(onsets, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(file.track_ends.back(), 6 * 4 * 240);
    const auto lines = host.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "The piece repeats endlessly from measure 1"),
              lines.end());
}

using Exporter = std::function<ExportOutcome(const ExportSource& source, const fs::path& target,
                                             LinesHost& host, performance::RunControl& control)>;

struct NamedExporter {
    const char* name;
    Exporter exporter;
};

class EveryExport : public ::testing::TestWithParam<NamedExporter> {};

// Neither a run that fails, nor a stop, nor a folder that cannot be written leaves a file;
// a file already there keeps what it held.
TEST_P(EveryExport, NoFileWithoutACompleteExport) {
    const Exporter& exporter = GetParam().exporter;
    const auto ws = small_piece();
    TempFolder folder;
    {
        std::ofstream old(folder / "kept");
        old << "old";
    }
    LinesHost host;
    performance::RunControl control;
    performance::RunSettings unknown = settings_with(1.0, 1);
    unknown.inst_name = "No such instrument";
    auto outcome = exporter({ws, sample_row_map(), unknown}, folder / "kept", host, control);
    EXPECT_EQ(outcome.status, ExportOutcome::Status::failed);
    EXPECT_TRUE(outcome.run_failed);
    EXPECT_EQ(outcome.reason, "unknown instrument: No such instrument");

    outcome = exporter({ws, sample_row_map(), settings_with(1.0, 1)}, folder / "no folder" / "x",
                       host, control);
    EXPECT_EQ(outcome.status, ExportOutcome::Status::failed);
    EXPECT_FALSE(outcome.run_failed);
    EXPECT_EQ(outcome.reason.rfind("cannot write ", 0), 0u) << outcome.reason;

    control.request_stop();
    outcome =
        exporter({ws, sample_row_map(), settings_with(1.0, 1)}, folder / "kept", host, control);
    EXPECT_EQ(outcome.status, ExportOutcome::Status::cancelled);

    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept"});
    EXPECT_EQ(file_bytes(folder / "kept"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Files, EveryExport,
    ::testing::Values(NamedExporter{"Midi",
                                    [](const ExportSource& source, const fs::path& target,
                                       LinesHost& host, performance::RunControl& control) {
                                        return export_midi_file(source, target, host, control);
                                    }},
                      NamedExporter{"MusicXml",
                                    [](const ExportSource& source, const fs::path& target,
                                       LinesHost& host, performance::RunControl& control) {
                                        return export_musicxml_file(source, "Piece", target, host,
                                                                    control);
                                    }}),
    [](const ::testing::TestParamInfo<NamedExporter>& info) { return info.param.name; });

// The notation follows the performance: D.S. and Coda unrolled, each measure showing the
// number the sheet gives it, the tempo as played.
TEST(MusicXmlExport, TheMeasuresAreThoseThePiecePlays) {
    const auto ws = coda_piece();
    TempFolder folder;
    LinesHost host;
    performance::RunControl control;
    const auto outcome = export_musicxml_file({ws, sample_row_map(), settings_with(1.5, 1)}, "Coda",
                                              folder / "coda.musicxml", host, control);
    ASSERT_EQ(outcome.status, ExportOutcome::Status::written);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((folder / "coda.musicxml").c_str()));
    std::vector<std::string> shown;
    for (const auto& measure : doc.select_nodes("//measure")) {
        shown.emplace_back(measure.node().attribute("text").value());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "2", "3", "5", "6"}));
    EXPECT_DOUBLE_EQ(doc.select_node("//sound").node().attribute("tempo").as_double(), 150.0);
    EXPECT_EQ(doc.select_nodes("//note[pitch]").size(), 16U);
}

// A renderer that writes a WAV of silence as long as the messages and a one-second tail,
// telling its progress in ten parts.
class SilentRenderer final : public midi::AudioRenderer {
  public:
    static constexpr int RATE = 1000;
    void render(const std::vector<midi::TimedMessage>& messages, std::ostream& wav,
                const Progress& progress) override {
        rendered = messages;
        const double seconds = messages.back().time.count() / 1e9 + 1.0;
        const auto frames = static_cast<std::uint32_t>(seconds * RATE);
        write_header(wav, frames);
        for (int part = 1; part <= 10; ++part) {
            if (!progress(part / 10.0)) {
                throw std::runtime_error("the render was cancelled");
            }
        }
        wav << std::string(frames * 2, '\0');
    }
    std::vector<midi::TimedMessage> rendered;

  private:
    static void put(std::ostream& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    static void write_header(std::ostream& out, std::uint32_t frames) {
        out << "RIFF";
        put(out, 36 + frames * 2, 4);
        out << "WAVEfmt ";
        put(out, 16, 4);
        put(out, 1, 2);  // PCM
        put(out, 1, 2);  // mono
        put(out, RATE, 4);
        put(out, RATE * 2, 4);
        put(out, 2, 2);
        put(out, 16, 2);
        out << "data";
        put(out, frames * 2, 4);
    }
};

// The renderer gets the captured messages; its file takes the chosen name whole, and a
// cancel while it renders leaves nothing.
TEST(AudioExport, RendersTheCaptureIntoTheChosenFile) {
    const auto ws = small_piece();
    TempFolder folder;
    LinesHost host;
    performance::RunControl control;
    SilentRenderer renderer;
    std::vector<double> shares;
    ExportProgress progress;
    progress.rendered = [&](double share) { shares.push_back(share); };
    auto outcome = export_audio_file({ws, sample_row_map(), settings_with(1.0, 1)},
                                     folder / "piece.wav", renderer, host, control, progress);
    ASSERT_EQ(outcome.status, ExportOutcome::Status::written) << outcome.reason;
    EXPECT_EQ(renderer.rendered, played_on_onsets(ws, settings_with(1.0, 1)).messages);
    EXPECT_EQ(shares.size(), 10u);
    // The last Note Off at 2.75 s, and the tail.
    const std::string wav = file_bytes(folder / "piece.wav");
    EXPECT_EQ(wav.size(), 44u + 3750u * 2);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");

    progress.rendered = [&](double share) {
        if (share >= 0.5)
            control.request_stop();
    };
    outcome = export_audio_file({ws, sample_row_map(), settings_with(1.0, 1)},
                                folder / "cancelled.wav", renderer, host, control, progress);
    EXPECT_EQ(outcome.status, ExportOutcome::Status::cancelled);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"piece.wav"});
}

}  // namespace
}  // namespace sorvane::exporting::testing
