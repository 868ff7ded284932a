#include "import/score_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "text/worded_error.h"

namespace sorvane::import {

namespace {

constexpr std::int64_t FIRST_INF_ROW = 3;          // "***" in A3 makes the sheet playable
constexpr std::int64_t FIRST_MEASURE_COLUMN = 2;   // column A holds the row labels
constexpr std::int64_t LAST_MEASURE_COLUMN = 499;  // the measure row is read this far
constexpr std::int64_t COMFORTABLE_COLUMNS = 64;   // a section a spreadsheet window shows
constexpr std::int64_t MAX_MEASURES_PER_SECTION = 4;

// The rows of a section, as offsets from its "***" row; a name the row map lacks takes the
// row its readers fall back to.
struct SectionRows {
    std::int64_t measure = 0;
    std::int64_t key = 0;
    std::array<std::int64_t, score::TRACK_COUNT> tracks{};
    std::int64_t height = 1;  // rows from one section's "***" row to the next one's
};

std::int64_t offset_of(const score::RowMap& row_map, std::string_view name) {
    const auto found = row_map.find(name);
    if (found == row_map.end()) {
        throw text::WordedError("import_no_row", "the row map has no row {}", {std::string(name)});
    }
    return found->second;
}

SectionRows section_rows(const score::RowMap& row_map, const ImportPlan& plan) {
    SectionRows rows;
    const std::int64_t inf = offset_of(row_map, "INF");
    const auto from_inf = [&](std::string_view name) { return offset_of(row_map, name) - inf; };
    rows.measure = row_map.count("MSR_N") != 0 ? from_inf("MSR_N") : 0;
    rows.key = from_inf("KEY_AB");
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        if (!plan.tokens[static_cast<std::size_t>(track)].empty()) {
            rows.tracks[static_cast<std::size_t>(track)] = from_inf(score::TRACK_NAMES[track]);
        }
    }
    // Every named row lies within the section, the measure row (the INF row without one) too.
    std::int64_t low = std::min<std::int64_t>(0, rows.measure);
    std::int64_t high = std::max<std::int64_t>(0, rows.measure);
    for (const auto& [name, row] : row_map) {
        low = std::min(low, row - inf);
        high = std::max(high, row - inf);
    }
    if (FIRST_INF_ROW + low < 1) {
        throw text::WordedError("import_rows_above",
                                "the row map puts rows above the first row of the sheet", {});
    }
    rows.height = high - low + 2;  // a blank row between sections
    return rows;
}

class Sheet {
  public:
    explicit Sheet(lxw_worksheet* worksheet) : worksheet_(worksheet) {}
    void text(std::int64_t row, std::int64_t col, const std::string& value) {
        check(worksheet_write_string(worksheet_, static_cast<lxw_row_t>(row - 1),
                                     static_cast<lxw_col_t>(col - 1), value.c_str(), nullptr));
    }
    void number(std::int64_t row, std::int64_t col, double value) {
        check(worksheet_write_number(worksheet_, static_cast<lxw_row_t>(row - 1),
                                     static_cast<lxw_col_t>(col - 1), value, nullptr));
    }

  private:
    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR) {
            throw std::runtime_error(lxw_strerror(error));
        }
    }
    lxw_worksheet* worksheet_;
};

void label_rows(Sheet& sheet, std::int64_t inf, const SectionRows& rows, const ImportPlan& plan) {
    sheet.text(inf, 1, "***");
    if (rows.key != 0 && rows.key != rows.measure) {
        sheet.text(inf + rows.key, 1, "KEY");
    }
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        const std::int64_t row = rows.tracks[static_cast<std::size_t>(track)];
        // The measure row takes no label: any value in it is a measure column.
        if (!plan.tokens[static_cast<std::size_t>(track)].empty() && row != 0 &&
            row != rows.measure) {
            sheet.text(inf + row, 1, std::string(score::TRACK_NAMES[track].substr(4)));
        }
    }
}

// The first measure of each section, and one past the last measure written: as many
// measures a section as a window shows comfortably, never a section of one measure, which
// would have no second measure number to give its width.
std::vector<std::int64_t> section_starts(const ImportPlan& plan) {
    const std::int64_t widest =
        (LAST_MEASURE_COLUMN - FIRST_MEASURE_COLUMN + 1) / plan.steps_per_measure;
    if (widest < 2) {
        throw text::WordedError("import_measures_too_wide",
                                "two measures of {} steps are wider than a sheet's measure row is "
                                "read",
                                {std::to_string(plan.steps_per_measure)});
    }
    const std::int64_t per_section =
        std::clamp<std::int64_t>(COMFORTABLE_COLUMNS / plan.steps_per_measure, 2,
                                 std::min(widest, MAX_MEASURES_PER_SECTION));
    std::vector<std::int64_t> firsts;
    for (std::int64_t first = 0; first < plan.measures; first += per_section) {
        firsts.push_back(first);
    }
    if (plan.measures - firsts.back() == 1 && firsts.size() > 1) {
        if (per_section > 2) {
            --firsts.back();  // the last section takes a measure of the one before
        } else if (widest > 2) {
            firsts.pop_back();  // the section before takes the last measure
        } else {
            firsts.push_back(plan.measures + 1);  // a silent measure ends the piece
            return firsts;
        }
    }
    firsts.push_back(plan.measures);
    return firsts;
}

// The plan's cells: the labels of every section, the tempo and key, measure numbers and
// every voice's tokens.
void write_sheet(Sheet sheet, const ImportPlan& plan, const SectionRows& rows,
                 const std::vector<std::int64_t>& firsts) {
    for (std::size_t section = 0; section + 1 < firsts.size(); ++section) {
        label_rows(sheet, FIRST_INF_ROW + static_cast<std::int64_t>(section) * rows.height, rows,
                   plan);
    }
    sheet.text(FIRST_INF_ROW, 2, plan.step_value);
    sheet.text(FIRST_INF_ROW, 3, plan.tempo);
    sheet.text(FIRST_INF_ROW + rows.key, FIRST_MEASURE_COLUMN, plan.key);
    for (std::int64_t measure = 0; measure < firsts.back(); ++measure) {
        const auto section = static_cast<std::int64_t>(
            std::upper_bound(firsts.begin(), firsts.end(), measure) - firsts.begin() - 1);
        const std::int64_t inf = FIRST_INF_ROW + section * rows.height;
        const std::int64_t first =
            FIRST_MEASURE_COLUMN +
            (measure - firsts[static_cast<std::size_t>(section)]) * plan.steps_per_measure;
        sheet.number(inf + rows.measure, first, static_cast<double>(measure + 1));

        for (int track = 0; track < score::TRACK_COUNT; ++track) {
            const auto& tokens = plan.tokens[static_cast<std::size_t>(track)];
            for (std::int64_t step = 0;
                 step < plan.steps_per_measure && measure < plan.measures && !tokens.empty();
                 ++step) {
                const std::string& token =
                    tokens[static_cast<std::size_t>(measure * plan.steps_per_measure + step)];
                if (!token.empty()) {
                    sheet.text(inf + rows.tracks[static_cast<std::size_t>(track)], first + step,
                               token);
                }
            }
        }
    }
}

}  // namespace

std::string sheet_name_from(std::string_view name) {
    constexpr std::size_t LONGEST = 31;  // characters
    constexpr std::string_view FORBIDDEN = "[]:*?/\\";
    std::string cleaned;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size() && characters < LONGEST; ++characters) {
        // Whole UTF-8 characters: a lead byte and the continuation bytes after it.
        std::size_t end = at + 1;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
            ++end;
        }
        const std::string_view character = name.substr(at, end - at);
        cleaned += character.size() == 1 && FORBIDDEN.find(character[0]) != std::string_view::npos
                       ? std::string_view(" ")
                       : character;
        at = end;
    }
    const auto first = cleaned.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "Imported";
    }
    cleaned.erase(cleaned.find_last_not_of(' ') + 1);
    return cleaned.substr(first);
}

void write_score_workbook(const ImportPlan& plan, const score::RowMap& row_map,
                          const std::string& sheet_name, const files::WriteTarget& target) {
    const SectionRows rows = section_rows(row_map, plan);
    const std::vector<std::int64_t> firsts = section_starts(plan);
    files::write_file_aside_at(target, [&](const std::filesystem::path& aside) {
        lxw_workbook_options options = {};
        lxw_workbook* workbook = workbook_new_opt(aside.c_str(), &options);
        if (workbook == nullptr) {
            throw text::WordedError("import_cannot_write", "cannot write {}",
                                    {target.path.string()});
        }
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet_name.c_str());
        if (worksheet == nullptr) {
            workbook_close(workbook);
            throw text::WordedError("import_bad_sheet_name", "a sheet cannot be named \"{}\"",
                                    {sheet_name});
        }
        try {
            write_sheet(Sheet(worksheet), plan, rows, firsts);
        } catch (...) {
            workbook_close(workbook);
            throw;
        }
        if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
            throw text::WordedError("files_cannot_write", "cannot write {}: {}",
                                    {target.path.string(), lxw_strerror(error)});
        }
    });
}

}  // namespace sorvane::import
