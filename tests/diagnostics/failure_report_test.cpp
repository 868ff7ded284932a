/*
 * Captures what the failure report writes to stderr and checks its opening text, once with a place
 * and once with an empty one, which must drop the whole "while playing" line.
 */
#include "diagnostics/failure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane::testing {
namespace {

struct ReportCase {
    std::string where;
    std::string head;
};

TEST(FailureReport, WritesTheReasonThePlaceAndAStackTrace) {
    const std::vector<ReportCase> cases{
        {"section 1, measure 2, column 7",
         "Error: the port went away\n  while playing section 1, measure 2, column 7\n"
         "Stack trace:\n"},
        {"", "Error: the port went away\nStack trace:\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        diagnostics::write_failure_report("the port went away", c.where);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(report.starts_with(c.head)) << report;
        // The frames differ between builds, so only their presence is checked.
        EXPECT_GT(report.size(), c.head.size()) << "no frame after the trace's heading";
    }
}

}  // namespace
}  // namespace sorvane::testing
