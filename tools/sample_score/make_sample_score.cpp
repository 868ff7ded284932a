// Writes the sample score: Beethoven's "Ode to Joy" (public domain) in D major, sixteen
// measures in two sections of eight, with a bass line, chords on the chord base, a tag,
// references between voices, segno with D.S. al Coda, and a repeat with first and second
// endings in the Coda.
//
//   make-sample-score OUTPUT.xlsx

#include <xlsxwriter.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int columns_per_measure = 8;  // eighth-note steps in 4/4
constexpr int measures_per_section = 8;
constexpr int first_measure_column = 2;  // column B; column A holds the row labels
constexpr int section_height = 28;

// Rows of a section, from its "***" row (the sample row map).
constexpr int RP = -2, MSR_N = -1, KEY_AB = 1, CH_B = 2, BA = 3, TAG_R = 4, MEL_R_1 = 5, TAG_L = 15,
              MEL_L_1 = 16;

struct Measure {
    std::array<const char*, columns_per_measure> melody;  // MEL_R_1; "-" holds
    const char* harmony;                                  // chord degree of the first half
    const char* harmony_late;                        // of the second half, or nullptr when it stays
    std::vector<std::pair<int, const char*>> marks;  // column in the measure, mark
    bool doubled;  // the second voice doubles the melody an octave lower
};

// Quarter notes are a degree and a hold; "2", "-", "-", "1" is a dotted quarter and an
// eighth. The first section ends with D.S. al Coda back to the segno; "To Coda" then
// leads to the second section, whose repeat has a first and a second ending.
const std::vector<Measure> score = {
    // Section 1
    {{"3", "-", "3", "-", "4", "-", "5", "-"}, "1", nullptr, {{0, "$"}}, false},
    {{"5", "-", "4", "-", "3", "-", "2", "-"}, "5", nullptr, {}, false},
    {{"1", "-", "1", "-", "2", "-", "3", "-"}, "1", nullptr, {}, false},
    {{"2", "-", "-", "1", "1", "-", "-", "-"}, "5", "1", {{7, "To Coda"}}, false},
    {{"2", "-", "2", "-", "3", "-", "1", "-"}, "5", "1", {}, true},
    {{"2", "-", "3", "4", "3", "-", "1", "-"}, "5", "1", {}, true},
    {{"2", "-", "3", "4", "3", "-", "2", "-"}, "5", nullptr, {}, true},
    {{"1", "-", "2", "-", "-5", "-", "-", "-"}, "1", "5", {{7, "D.S. al Coda"}}, true},
    // Section 2: the Coda
    {{"3", "-", "3", "-", "4", "-", "5", "-"}, "1", nullptr, {{0, "Coda |:"}}, false},
    {{"5", "-", "4", "-", "3", "-", "2", "-"}, "5", nullptr, {}, false},
    {{"1", "-", "1", "-", "2", "-", "3", "-"}, "1", nullptr, {}, false},
    {{"3", "-", "-", "2", "2", "-", "-", "-"}, "1", "5", {{0, "F1"}, {7, ":|"}}, false},
    {{"2", "-", "-", "1", "1", "-", "-", "-"}, "5", "1", {{0, "F2"}}, true},
    {{"5", "-", "4", "-", "3", "-", "2", "-"}, "5", nullptr, {}, true},
    {{"2", "-", "-", "1", "1", "-", "-", "-"}, "5", "1", {}, true},
    {{"1", "-", "-", "-", "-", "-", "-", "-"}, "1", nullptr, {}, false},
};

class Sheet {
  public:
    explicit Sheet(lxw_worksheet* worksheet) : worksheet_(worksheet) {}
    // Rows and columns from 1, as the score counts them.
    void text(int row, int col, const char* value) {
        worksheet_write_string(worksheet_, row - 1, col - 1, value, nullptr);
    }
    void number(int row, int col, double value) {
        worksheet_write_number(worksheet_, row - 1, col - 1, value, nullptr);
    }

  private:
    lxw_worksheet* worksheet_;
};

void label_rows(Sheet& sheet, int inf) {
    sheet.text(inf + RP, 1, "RP");
    sheet.text(inf, 1, "***");
    sheet.text(inf + KEY_AB, 1, "KEY");
    sheet.text(inf + CH_B, 1, "CH_B");
    sheet.text(inf + BA, 1, "BA");
    sheet.text(inf + TAG_R, 1, "TAG_R");
    sheet.text(inf + TAG_L, 1, "TAG_L");
    for (int voice = 1; voice <= 10; ++voice) {
        sheet.text(inf + MEL_R_1 + voice - 1, 1, ("R" + std::to_string(voice)).c_str());
        sheet.text(inf + MEL_L_1 + voice - 1, 1, ("L" + std::to_string(voice)).c_str());
    }
}

// Strikes the chord of the chord base in three left-hand voices and the bass two octaves
// down, and holds them to `until`.
void chord(Sheet& sheet, int inf, int col, int until, const char* degree) {
    sheet.text(inf + CH_B, col, degree);
    sheet.text(inf + BA, col, degree);
    const char* voices[] = {"=B", "[-1", "[-3", "[-5"};
    for (int voice = 0; voice < 4; ++voice) {
        sheet.text(inf + MEL_L_1 + voice, col, voices[voice]);
        for (int held = col + 1; held < until; ++held) {
            sheet.text(inf + MEL_L_1 + voice, held, "-");
        }
    }
}

void write_measure(Sheet& sheet, const Measure& measure, int number) {
    const int section = (number - 1) / measures_per_section;
    const int inf = 3 + section * section_height;
    const int first =
        first_measure_column + ((number - 1) % measures_per_section) * columns_per_measure;
    const int half = first + columns_per_measure / 2;
    const int end = first + columns_per_measure;

    sheet.number(inf + MSR_N, first, number);
    chord(sheet, inf, first, measure.harmony_late ? half : end, measure.harmony);
    if (measure.harmony_late) {
        chord(sheet, inf, half, end, measure.harmony_late);
    }
    for (int step = 0; step < columns_per_measure; ++step) {
        const char* token = measure.melody[step];
        sheet.text(inf + MEL_R_1, first + step, token);
        if (measure.doubled) {
            // Alternate a column reference and a neighbour reference: both an octave below.
            const bool held = std::string(token) == "-";
            sheet.text(inf + MEL_R_1 + 1, first + step, held ? "-" : step % 4 ? "L.1" : "#*v.1");
        }
    }
    for (const auto& [step, mark] : measure.marks) {
        sheet.text(inf + RP, first + step, mark);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-score OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(argv[1], &options);
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>("Ode to Joy");
    properties.author = const_cast<char*>("Ludwig van Beethoven (public domain), for Sorvane");
    properties.created = 1'700'000'000;  // a fixed date keeps the file reproducible
    workbook_set_properties(workbook, &properties);
    Sheet sheet(workbook_add_worksheet(workbook, "Ode to Joy"));

    sheet.text(3, 2, "8");      // one step is an eighth note
    sheet.text(3, 3, "4=100");  // a hundred quarter notes a minute
    for (int section = 0; section < 2; ++section) {
        label_rows(sheet, 3 + section * section_height);
    }
    sheet.text(3 + KEY_AB, first_measure_column, "2");  // D major
    // The opening's first melody note is tagged; the final chord calls it back.
    sheet.text(3 + TAG_R, first_measure_column, "#1");
    for (std::size_t m = 0; m < score.size(); ++m) {
        write_measure(sheet, score[m], static_cast<int>(m) + 1);
    }
    const int last_inf = 3 + section_height;
    const int last = first_measure_column + 7 * columns_per_measure;
    sheet.text(last_inf + MEL_R_1 + 1, last, "#1");      // F#4 from the tag
    sheet.text(last_inf + MEL_R_1 + 2, last, "#*.2^q");  // a minor third above it
    sheet.text(last_inf + TAG_L, last, "end of piece");  // a comment, no tag
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
