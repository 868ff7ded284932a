#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "check/finding.h"

namespace sorvane::check {
namespace {

using Listed = std::tuple<std::string, std::string, std::string>;  // address, row, message

std::vector<Listed> listed(std::vector<Finding> findings) {
    std::vector<Listed> out;
    for (const Finding& finding : findings) {
        out.emplace_back(finding.address, finding.row_name, finding.message);
    }
    return out;
}

// Past the kept ones, findings are counted once each per row name and told at the first of
// them in sheet order, however often and in whatever order the walk meets them.
TEST(FindingList, KeepsTheFirstWholeAndCountsTheRestByRowName) {
    FindingList findings("en", 3);
    const auto add = [&findings](std::int64_t row, std::int64_t column, const char* name) {
        findings.add("chk_note_unknown", row, column, name, "zz");
    };
    for (int pass = 0; pass < 3; ++pass) {  // a repeat meets every cell again
        add(8, 2, "MEL_R_1");
        add(9, 2, "MEL_R_2");
        add(8, 3, "MEL_R_1");
        add(8, 9, "MEL_R_1");
        add(36, 2, "MEL_R_1");
        add(9, 5, "MEL_R_2");
        add(8, 4, "MEL_R_1");
    }
    findings.add("chk_key_invalid", 8, 2, "MEL_R_1", "G");  // another message, the same cell
    const std::string unknown = "Not a note form Sorvane knows: the voice stays silent here.";
    const std::vector<Listed> expected = {
        {"B8", "MEL_R_1", unknown},
        {"B9", "MEL_R_2", unknown},
        {"C8", "MEL_R_1", unknown},
        {"B8", "MEL_R_1",
         "The MEL_R_1 rows hold 4 more findings from this cell on, not listed: the list holds "
         "the first 3."},
        {"E9", "MEL_R_2",
         "The MEL_R_2 rows hold 1 more findings from this cell on, not listed: the list holds "
         "the first 3."},
    };
    EXPECT_EQ(listed(findings.take()), expected);
}

// A summary of information alone is information; one over any problem is a problem.
TEST(FindingList, ASummaryIsAProblemWhenWhatItCountsHoldsOne) {
    FindingList findings("en", 1);
    findings.add("chk_measure_order", 2, 2, "MSR_N", "1", {"1 2"}, Finding::Severity::info);
    findings.add("chk_measure_order", 2, 3, "MSR_N", "2", {"1 2"}, Finding::Severity::info);
    findings.add("chk_note_unknown", 8, 2, "MEL_R_1", "zz");
    const auto taken = findings.take();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[1].severity, Finding::Severity::info);
    EXPECT_EQ(taken[2].severity, Finding::Severity::problem);
    EXPECT_TRUE(has_problems(taken));
}

}  // namespace
}  // namespace sorvane::check
