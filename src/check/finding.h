#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
// The same, its address on the named sheet ('Ode to Joy'!C3), for a list read away from
// the sheet it came from.
std::string finding_line(const Finding& finding, std::string_view sheet);

// Writes the line of each finding to `out`, one a line; with `sheet`, each address names it,
// as in a list of several sheets' findings.
void write_finding_lines(std::ostream& out, const std::vector<Finding>& findings,
                         const std::optional<std::string>& sheet = std::nullopt);

// Whether any finding is a problem rather than information.
bool has_problems(const std::vector<Finding>& findings);

// Collects findings in one language, each cell and message once however often a walk
// meets it. The first `kept` are kept whole, in the order found; the rest are only counted
// (eight bytes each), and the list ends with one finding per row name that has more,
// at the first of them, telling how many: a sheet of typos in every cell costs a bounded
// list and a few megabytes.
class FindingList {
  public:
    static constexpr std::size_t KEPT_FINDINGS = 10'000;

    explicit FindingList(std::string lang, std::size_t kept = KEPT_FINDINGS);

    // Adds the finding of `key` at the cell, its message's "{}" filled with `values` in
    // order.
    void add(std::string_view key, std::int64_t row, std::int64_t column, std::string_view row_name,
             std::string_view text, std::initializer_list<std::string_view> values = {},
             Finding::Severity severity = Finding::Severity::problem);

    std::vector<Finding> take();

  private:
    // A finding beyond the kept ones, packed: row name, row, column, key and severity, so
    // that sorting puts a row name's findings together in sheet order.
    using Packed = std::uint64_t;

    std::optional<Packed> pack(std::string_view key, std::int64_t row, std::int64_t column,
                               std::string_view row_name, Finding::Severity severity);
    void drop_repeats();

    std::string lang_;
    std::size_t kept_;
    std::vector<Finding> findings_;
    std::unordered_set<Packed> kept_cells_;  // the kept findings, packed
    std::vector<Packed> further_;            // the rest, repeats dropped now and then
    std::size_t further_distinct_ = 0;       // of `further_`, those known distinct
    std::vector<std::string> keys_;          // the message keys met, by their number
    std::vector<std::string> row_names_;     // the row names met, by their number
};

}  // namespace sorvane::check
