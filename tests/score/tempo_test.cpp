/*
 * Tests the path from the tempo and step cells to seconds. Text is parsed as a decimal number, a
 * note value becomes its share of a whole note, and step_duration combines that share with the
 * tempo and the playing speed. An unreadable note value falls back to a quarter, while a tempo
 * with an equals sign but no usable number throws. The whole-note tests tie the results together:
 * whole note times ratio must give the step.
 */
#include "score/tempo.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "score/decimal_number.h"
#include "score/sheet_layout.h"
#include "xlsx/worksheet.h"

namespace sorvane::score {
namespace {

// A trailing point makes the note half as long again, 0.125 * 1.5 = 0.1875 for "8.", and a second
// one adds nothing. Other points are dropped, so "1.5" reads as 15. A value that rounds to zero
// falls back to 0.25, while one that overflows to infinity gives a ratio of 0.
TEST(GetNoteRatio, NoteValueTable) {
    const std::pair<const char*, double> cases[] = {
        {"1", 1.0},     {"2", 0.5},        {"4", 0.25},    {"8", 0.125},   {"16", 0.0625},
        {"3", 1.0 / 3}, {"8.", 0.1875},    {"4..", 0.375}, {".4", 0.25},   {"1.5", 1.0 / 15},
        {"0", 0.25},    {"-4", -0.25},     {"abc", 0.25},  {"", 0.25},     {"None", 0.25},
        {" 8 ", 0.125}, {"\uFF18", 0.125}, {"+8", 0.125},  {"1e1", 0.1},   {"inf", 0.25},
        {"nan", 0.25},  {"1_6", 0.25},     {"4 .", 0.375}, {"1e999", 0.0}, {"1e-999", 0.25},
    };
    for (const auto& [text, ratio] : cases) {
        EXPECT_DOUBLE_EQ(get_note_ratio(text), ratio) << text;
    }
}

TEST(ParseDecimalNumber, DigitsSignFractionExponent) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"120", 120.0},
        {" 96 ", 96.0},
        {"+5", 5.0},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"\uFF11\uFF12\uFF10", 120.0},
        {"\u30009\u3000", 9.0},
        {".", std::nullopt},
        {"", std::nullopt},
        {"1e", std::nullopt},
        {"e3", std::nullopt},
        {"inf", std::nullopt},
        {"NaN", std::nullopt},
        {"1_000", std::nullopt},
        {"1,000", std::nullopt},
        {"fast", std::nullopt},
        {"--5", std::nullopt},
        {"5 5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-123.4e307", -std::numeric_limits<double>::infinity()},
        {"0.00001e-320", 0.0},
        {"-1e-400", -0.0},
        {"12345e-330", 0.0},
        {"0.0001e312", 1e308},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parse_decimal_number(text), value) << text;
    }
}

// The duration of a step with the given tempo and step cells, both as text.
double step_for(const char* tempo, const char* step, double speed = 1.0) {
    // A null argument leaves its cell unset, which differs from a cell with unreadable text. The
    // row map is empty, as both cells are read from the INF row, here row 3.
    xlsx::WorksheetBuilder builder;
    builder.set_text(3, 1, "***");
    if (tempo != nullptr)
        builder.set_text(3, 3, tempo);
    if (step != nullptr)
        builder.set_text(3, 2, step);
    const auto ws = std::move(builder).build();
    return step_duration(ws, make_section(3, {}), speed);
}

TEST(StepDuration, WorkedNumbers) {
    struct Case {
        const char* tempo;
        const char* step;
        double speed;
        double seconds;
    };
    // For "8.=90" a dotted eighth lasts 60 / 90 = 2/3 seconds, a whole note 2/3 / 0.1875 = 32/9,
    // and the eighth step 4/9. Without a tempo or an ASCII equals sign, a quarter at 100 is
    // assumed: 0.6 seconds, or 0.15 for a sixteenth. Speeds of zero and below count as 0.01, so
    // 0.125 becomes 12.5.
    const Case cases[] = {
        {"4=120", "16", 1.0, 0.125},
        {"4=120", "16", 2.0, 0.0625},
        {"4=120", "16", 0.5, 0.25},
        {"4=120", "16", 0.0, 12.5},
        {"4=120", "16", -1.0, 12.5},
        {"8.=90", "8", 1.0, 4.0 / 9},
        {nullptr, "16", 1.0, 0.15},
        {nullptr, nullptr, 1.0, 0.6},
        {"120", nullptr, 1.0, 0.6},
        {"4 = 96", "8", 1.0, 0.3125},
        {"4\uFF1D120", "16", 1.0, 0.15},
        {"4=120=5", "16", 1.0, 0.125},
        {"4=\uFF11\uFF12\uFF10", "16", 1.0, 0.125},
        {"4=120", "0", 1.0, 0.5},
        {"4=120", "abc", 1.0, 0.5},
        {"4=120", "1.5", 1.0, 2.0 / 15},
        {"4=1e400", "16", 1.0, 0.0},  // a tempo beyond any double is infinitely fast
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(step_for(c.tempo, c.step, c.speed), c.seconds, 1e-12)
            << (c.tempo ? c.tempo : "(empty)") << " / " << (c.step ? c.step : "(empty)") << " at "
            << c.speed;
    }
}

TEST(StepDuration, TempoWithoutANumberOrOfZeroFails) {
    // "4=1e-400" rounds to zero and fails like "4=0". "4=inf" fails because the word is no number,
    // although a number too large for a double is accepted as infinite.
    for (const char* tempo : {"4=fast", "4=", "4=1,000", "4=0", "4=-0.0", "4=inf", "4=1e-400"}) {
        EXPECT_THROW(step_for(tempo, "8"), std::runtime_error) << tempo;
    }
    // The loop above already proves that this tempo throws; here only the message matters, which
    // must quote the cell so that the user can find it.
    try {
        step_for("4=fast", "8");
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("4=fast"), std::string::npos);
    }
}

TEST(StepDuration, ReadsTheInfRowOfTheSection) {
    xlsx::WorksheetBuilder builder;
    builder.set_text(3, 1, "***");
    builder.set_text(3, 3, "4=60");
    builder.set_integer(3, 2, 4);
    const auto ws = std::move(builder).build();
    // The measure row is row 2 here, so tempo and step must come from the INF row, row 3. The step
    // is an integer cell and reads like the text "4": a quarter at 60 lasts one second.
    EXPECT_DOUBLE_EQ(step_duration(ws, make_section(3, {{"INF", 0}, {"MSR_N", -1}}), 1.0), 1.0);
}

TEST(ReadNoteValue, TellsAFallbackAndDroppedPointsApart) {
    struct Case {
        const char* text;
        double ratio;
        bool read;
        bool inner_points_dropped;
    };
    // The ratio alone can't tell "4" from a fallback, since both give 0.25; the read flag does.
    // "16.0" is read, but as 160, and the second flag reports the lost point. The trailing point
    // of "8." is a dot and doesn't set it.
    for (const Case& c : {Case{"16", 1.0 / 16, true, false}, Case{"8.", 0.1875, true, false},
                          Case{"16.0", 1.0 / 160, true, true}, Case{"1/16", 0.25, false, false},
                          Case{"16th", 0.25, false, false}, Case{"", 0.25, false, false}}) {
        const NoteValueReading reading = read_note_value(c.text);
        EXPECT_DOUBLE_EQ(reading.ratio, c.ratio) << c.text;
        EXPECT_DOUBLE_EQ(get_note_ratio(c.text), c.ratio) << c.text;
        EXPECT_EQ(reading.read, c.read) << c.text;
        EXPECT_EQ(reading.inner_points_dropped, c.inner_points_dropped) << c.text;
    }
}

// A whole note lasts the step divided by the step's note ratio, at every speed, and the
// tempo cell's failures are the same.
TEST(WholeNoteDuration, IsTheStepOverItsNoteRatio) {
    struct Case {
        const char* tempo;
        const char* step;
        double speed;
        double whole;
    };
    // "2=30" makes a half note last 2 seconds and a whole note 4, which speed 2 halves to 2. In
    // the last row the assumed tempo gives 2.4 seconds, and speed 0 counts as 0.01, hence 240.
    const Case cases[] = {{"4=120", "8", 1.0, 2.0},
                          {"2=30", "16", 2.0, 2.0},
                          {"2=60", "12", 0.5, 4.0},
                          {nullptr, "8", 0.0, 240.0}};
    for (const Case& c : cases) {
        xlsx::WorksheetBuilder builder;
        builder.set_text(3, 1, "***");
        if (c.tempo != nullptr)
            builder.set_text(3, 3, c.tempo);
        builder.set_text(3, 2, c.step);
        const auto ws = std::move(builder).build();
        const auto section = make_section(3, {});
        EXPECT_DOUBLE_EQ(whole_note_duration(ws, section, c.speed), c.whole) << c.tempo;
        // For the first case this is 2.0 * 0.125 = 0.25 seconds, the step of an eighth.
        EXPECT_DOUBLE_EQ(whole_note_duration(ws, section, c.speed) * get_note_ratio(c.step),
                         step_duration(ws, section, c.speed))
            << c.tempo;
    }
    xlsx::WorksheetBuilder builder;
    builder.set_text(3, 1, "***");
    builder.set_text(3, 3, "4=0");
    const auto ws = std::move(builder).build();
    EXPECT_THROW(whole_note_duration(ws, make_section(3, {}), 1.0), std::runtime_error);
}

}  // namespace
}  // namespace sorvane::score
