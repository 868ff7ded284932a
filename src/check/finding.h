#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::check {

// One thing the checker found at a cell: where it is, which row of the row map it
// belongs to, the text there and what Sorvane will do with it.
struct Finding {
    enum class Severity { problem, info };
    Severity severity = Severity::problem;
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::string address;   // "F12"
    std::string row_name;  // "MEL_R_3", "KEY_AB"
    std::string text;      // the cell text as found
    std::string key;       // the message's key among the interface texts
    std::string message;   // in the language asked for
};

// One line for a finding: address, row name, quoted text and message, tab-separated.
std::string finding_line(const Finding& finding);

// Whether any finding is a problem rather than information.
bool has_problems(const std::vector<Finding>& findings);

// Collects findings in one language, each cell and message once however often a walk
// meets it.
class FindingList {
  public:
    explicit FindingList(std::string lang) : lang_(std::move(lang)) {}

    // Adds the finding of `key` at the cell, its message's "{}" filled with `values` in
    // order.
    void add(std::string_view key, std::int64_t row, std::int64_t column, std::string_view row_name,
             std::string_view text, std::initializer_list<std::string_view> values = {},
             Finding::Severity severity = Finding::Severity::problem);

    std::vector<Finding> take() { return std::move(findings_); }

  private:
    std::string lang_;
    std::vector<Finding> findings_;
    std::set<std::pair<std::string, std::string>> seen_;
};

}  // namespace sorvane::check
