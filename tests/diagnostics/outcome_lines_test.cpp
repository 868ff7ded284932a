/*
 * Checks the lines told after a row map is read and after an export, and the reason given for a
 * missing sheet. The expected texts come from the same English lookup that is handed to the
 * functions under test, so rewording a text does not break these checks, while the "Error: " lines
 * are spelled out and do pin their wording.
 */
#include "diagnostics/outcome_lines.h"

#include <gtest/gtest.h>

#include "texts/interface_texts.h"

namespace sorvane::diagnostics {
namespace {

using Lines = std::vector<std::string>;

std::string english(std::string_view key) {
    return std::string(texts::text_for("en", key));
}

// Builds a reading without a file. The status has to be set by hand, since a reading left at its
// defaults is reported as a failure.
score::RowMapReading loaded(std::initializer_list<std::pair<const char*, std::int64_t>> rows) {
    score::RowMapReading reading;
    reading.status = score::RowMapReading::Status::loaded;
    for (const auto& [name, offset] : rows) {
        reading.maps.raw[name] = offset;
    }
    return reading;
}

TEST(OutcomeLines, TheRowMapReportsItsCountAndAMissingInf) {
    // The count takes in INF itself: INF and RP give 2, while RP alone gives 1 and a second line.
    EXPECT_EQ(row_map_lines(loaded({{"INF", 3}, {"RP", 1}}), true, english),
              Lines{texts::fill_count(english("msg_conf_init_ok"), 2)});
    EXPECT_EQ(row_map_lines(loaded({{"RP", 1}}), false, english),
              (Lines{texts::fill_count(english("msg_conf_ok"), 1), english("msg_conf_no_inf")}));
    EXPECT_EQ(row_map_lines(score::RowMapReading{}, true, english),
              Lines{english("msg_conf_fail")});
    score::RowMapReading failed;
    failed.status = score::RowMapReading::Status::failed;
    failed.reason = "not UTF-8";
    EXPECT_EQ(row_map_lines(failed, true, english), Lines{"Error: not UTF-8"});
}

TEST(OutcomeLines, AnExportSaysWhatBecameOfItsFile) {
    using Status = exporting::ExportOutcome::Status;
    exporting::ExportOutcome written;
    written.status = Status::written;
    written.endless = true;
    EXPECT_EQ(export_lines(written, "tune.mid", true, english),
              (Lines{english("msg_export_endless"), english("msg_export_saved") + "tune.mid"}));

    exporting::ExportOutcome cancelled;
    cancelled.status = Status::cancelled;
    EXPECT_EQ(export_lines(cancelled, "tune.mid", false, english),
              Lines{english("msg_export_cancelled")});

    // The status stays at its default, which has to count as a failure for the reason to be told.
    exporting::ExportOutcome unwritable;
    unwritable.reason = "cannot write tune.mid: No space left on device";
    EXPECT_EQ(export_lines(unwritable, "tune.mid", true, english),
              Lines{"Error: cannot write tune.mid: No space left on device"});

    // A failed run is told with its place where its own lines went unseen.
    exporting::ExportOutcome run_failed;
    run_failed.run_failed = true;
    run_failed.reason = "a row above the sheet";
    run_failed.failure_place = "section 1, measure 3, column 7";
    EXPECT_EQ(export_lines(run_failed, "tune.mid", false, english),
              Lines{"Error: a row above the sheet (section 1, measure 3, column 7)"});
    // The same flag did not silence the unwritable file above: it hides a failure only when
    // run_failed is set.
    EXPECT_EQ(export_lines(run_failed, "tune.mid", true, english), Lines{});
}

TEST(OutcomeLines, AMissingSheetIsNamedWithItsWorkbook) {
    EXPECT_EQ(no_sheet_reason("tune.xlsx", "Coda"),
              "the workbook tune.xlsx has no sheet named \"Coda\"");
}

}  // namespace
}  // namespace sorvane::diagnostics
