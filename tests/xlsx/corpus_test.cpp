// Every workbook of the third-party corpus must read as its expected JSON says: sheet names
// and kinds, max_row, and each cell's kind and text. The expected files come from another
// reader; where it is wrong the case is named below with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "json_value.h"
#include "xlsx/workbook.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {
namespace {

namespace fs = std::filesystem;
using testing::JsonValue;

const fs::path corpus_dir = SORVANE_CORPUS_DIR;

// Strict packages: the expected reader returns no sheets at all for them, so they are
// checked against the expected file of their transitional twin (the same workbook).
const std::map<std::string, std::string> strict_twins = {
    {"exceldatareader__strict_roo_1904_base", "roo__1904_base"},
    {"sheetjs__sheet_visibility_strict", "sheetjs__sheet_visibility"},
};

// Cells the expected reader gets wrong. 0 matches any row or column.
struct LeftOut {
    std::string file;
    std::string sheet;
    std::int64_t row;
    std::int64_t col;
};
const std::vector<LeftOut> left_out = {
    // Built-in format 58 is a date format (the CJK "m月d日"); the expected reader only knows
    // the built-in ids up to 49 and shows these serials as plain numbers.
    {"phpspreadsheet__issue.3654", "Data", 0, 10},
    // One-letter and bracketed codes ("D", "H", "S", "[H]", "[HH]", "[S]", "[SS]") show a
    // day, an hour, a second or a duration; the expected reader's pattern needs a character
    // before the letter and ignores bracketed ones, so it shows plain numbers there.
    {"sheetjs__LONumbers", "Sheet1", 10, 0},
    {"sheetjs__LONumbers", "Sheet1", 14, 0},
    {"sheetjs__LONumbers", "Sheet1", 15, 0},
    {"sheetjs__LONumbers", "Sheet1", 16, 0},
    {"sheetjs__LONumbers", "Sheet1", 17, 0},
    {"sheetjs__LONumbers", "Sheet1", 22, 0},
    {"sheetjs__LONumbers", "Sheet1", 24, 0},
    {"sheetjs__LONumbers", "Sheet1", 25, 0},
};

bool is_left_out(const std::string& file, const std::string& sheet, std::int64_t row,
                 std::int64_t col) {
    for (const auto& entry : left_out) {
        if (entry.file == file && entry.sheet == sheet && (entry.row == 0 || entry.row == row) &&
            (entry.col == 0 || entry.col == col)) {
            return true;
        }
    }
    return false;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool mentions(const JsonValue& list, std::string_view words) {
    for (const auto& note : list.array) {
        if (note.string.find(words) != std::string::npos)
            return true;
    }
    return false;
}

// The kind the expected file gives, in this reader's terms; dates, times and durations
// are one group.
std::string kind_group(CellKind kind) {
    const std::string name(cell_kind_name(kind));
    return name == "datetime" || name == "time" ? "date" : name;
}

std::string expected_group(const std::string& kind) {
    if (kind == "datetime" || kind == "date" || kind == "time" || kind == "timedelta")
        return "date";
    return kind;
}

std::vector<std::string> corpus_files() {
    std::vector<std::string> names;
    if (!fs::is_directory(corpus_dir))
        return names;
    for (const auto& entry : fs::directory_iterator(corpus_dir)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".xlsx" || extension == ".xlsm")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void compare_sheet(const std::string& file, const JsonValue& expected, const Worksheet& sheet,
                   bool decode_escapes, bool other_kinds_as_worksheets) {
    const std::string& name = expected["name"].string;
    SCOPED_TRACE("sheet " + name);
    const std::string& expected_kind = expected["kind"].string;
    const bool other_as_worksheet = other_kinds_as_worksheets && sheet.kind() == SheetKind::other &&
                                    expected_kind == "worksheet";
    EXPECT_TRUE(other_as_worksheet ||
                (expected_kind == "worksheet" && sheet.kind() == SheetKind::worksheet) ||
                (expected_kind == "chartsheet" && sheet.kind() == SheetKind::chartsheet))
        << "kind " << expected_kind;

    const JsonValue& cells = expected["cells"];
    const auto expected_max_row = static_cast<std::int64_t>(expected["max_row"].number);
    // An empty sheet has no last row; the expected reader says 1 for it.
    if (!(sheet.max_row() == 0 && expected_max_row == 1 && cells.array.empty()) &&
        expected.has("max_row")) {
        EXPECT_EQ(sheet.max_row(), expected_max_row);
    }

    std::set<std::pair<std::int64_t, std::int64_t>> errors;
    for (const auto& cell : expected["error_cells"].array) {
        errors.emplace(static_cast<std::int64_t>(cell.array[0].number),
                       static_cast<std::int64_t>(cell.array[1].number));
    }
    std::size_t compared = 0;
    for (const auto& cell : cells.array) {
        const auto row = static_cast<std::int64_t>(cell.array[0].number);
        const auto col = static_cast<std::int64_t>(cell.array[1].number);
        if (is_left_out(file, name, row, col))
            continue;
        ++compared;
        const std::string kind =
            errors.count({row, col}) ? "error" : expected_group(cell.array[2].string);
        std::string text = cell.array[3].string;
        if (decode_escapes)
            text = decode_character_escapes(text);
        // A date alone reads as midnight of that day.
        if (cell.array[2].string == "date")
            text += " 00:00:00";
        const CellValue value = sheet.cell(row, col);
        EXPECT_EQ(kind_group(value.kind), kind) << "row " << row << ", column " << col;
        EXPECT_EQ(value.text, text) << "row " << row << ", column " << col;
    }
    // Nothing beyond the expected cells, where the expected file lists them all.
    if (!expected["truncated"].boolean && !expected.has("cells_listed")) {
        std::size_t ours = 0;
        sheet.for_each_cell([&](std::int64_t row, std::int64_t col, const CellValue& value) {
            if (!value.is_empty() && !is_left_out(file, name, row, col))
                ++ours;
        });
        EXPECT_EQ(ours, compared);
    }
}

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, ReadsAsExpected) {
    const fs::path path = corpus_dir / GetParam();
    const std::string stem = path.stem().string();
    const auto twin = strict_twins.find(stem);
    const std::string expected_stem = twin != strict_twins.end() ? twin->second : stem;
    const JsonValue expected =
        testing::parse_json(read_file(corpus_dir / "expected" / (expected_stem + ".json")));

    std::shared_ptr<const Workbook> workbook;
    ASSERT_NO_THROW(workbook = Workbook::open(path.string()));
    if (expected.has("error")) {
        // The expected reader could not open these; this one reads them (a workbook without
        // styles, parts outside xl/, mc:AlternateContent), which is all there is to check.
        return;
    }
    std::vector<std::string> expected_names;
    for (const auto& name : expected["sheet_names"].array)
        expected_names.push_back(name.string);
    ASSERT_EQ(workbook->sheet_names(), expected_names);

    const bool decode_escapes = mentions(expected["notes"], "_xHHHH_");
    const bool other_kinds = mentions(expected["caveats"], "macro sheets");
    for (const auto& sheet : expected["sheets"].array) {
        const auto found = workbook->sheet(sheet["name"].string);
        ASSERT_NE(found, nullptr) << sheet["name"].string;
        compare_sheet(stem, sheet, *found, decode_escapes, other_kinds);
    }
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Workbooks, CorpusTest, ::testing::ValuesIn(corpus_files()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);

// Damaged workbooks fail with a reason, never a crash, a hang or an exhausted memory.
TEST(CorpusBrokenTest, EveryBrokenFileFailsCleanly) {
    const fs::path broken = corpus_dir / "broken";
    if (!fs::is_directory(broken))
        GTEST_SKIP() << "no corpus at " << corpus_dir;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(broken)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        try {
            Workbook::open(entry.path().string());
            ADD_FAILURE() << "opened a damaged workbook";
        } catch (const XlsxError& failure) {
            EXPECT_GT(std::string_view(failure.what()).size(), 10u);
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace sorvane::xlsx
