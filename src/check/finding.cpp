/*
 * Collects findings and turns them into text lines. An added finding is first packed into one
 * 64-bit number that serves as its identity: it filters out repeats and, once the list has reached
 * its limit, is stored in place of the finding. Taking the list sorts the stored numbers, sums
 * them up as one extra finding per row name and empties the collector. The numbers refer to keys
 * and row names by position, so those two tables may only grow while packed findings exist.
 */
#include "check/finding.h"

#include <algorithm>
#include <ostream>

#include "check/cell_address.h"
#include "texts/interface_texts.h"

namespace sorvane::check {

std::string finding_line(const Finding& finding) {
    return finding.address + '\t' + finding.row_name + "\t\"" + finding.text + "\"\t" +
           finding.message;
}

std::string finding_line(const Finding& finding, std::string_view sheet) {
    Finding named = finding;
    named.address = sheet_address(sheet, finding.address);
    return finding_line(named);
}

void write_finding_lines(std::ostream& out, const std::vector<Finding>& findings,
                         const std::optional<std::string>& sheet) {
    for (const Finding& finding : findings) {
        out << (sheet ? finding_line(finding, *sheet) : finding_line(finding)) << '\n';
    }
}

bool has_problems(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return finding.severity == Finding::Severity::problem;
    });
}

namespace {

// The fields of a packed finding, from the most significant bits down.
constexpr int SEVERITY_BITS = 1, KEY_BITS = 8, COLUMN_BITS = 15, ROW_BITS = 21, NAME_BITS = 10;
// The shifts come to 1, 9, 24 and 45, so a packed finding takes 55 bits. Widening a field moves
// those above it.
constexpr int KEY_SHIFT = SEVERITY_BITS;
constexpr int COLUMN_SHIFT = KEY_SHIFT + KEY_BITS;
constexpr int ROW_SHIFT = COLUMN_SHIFT + COLUMN_BITS;
constexpr int NAME_SHIFT = ROW_SHIFT + ROW_BITS;
static_assert(NAME_SHIFT + NAME_BITS <= 64);

std::uint64_t field(std::uint64_t packed, int shift, int bits) {
    return (packed >> shift) & ((std::uint64_t{1} << bits) - 1);
}

// The number of `name` among `names`, added when new; nothing when there is no room.
std::optional<std::uint64_t> number_of(std::vector<std::string>& names, std::string_view name,
                                       int bits) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        return static_cast<std::uint64_t>(found - names.begin());
    }
    // A name already in the table is still found when the table is full; only a new one is turned
    // away.
    if (names.size() >= (std::size_t{1} << bits)) {
        return std::nullopt;
    }
    names.emplace_back(name);
    return names.size() - 1;
}

}  // namespace

FindingList::FindingList(std::string lang, std::size_t kept)
    : lang_(std::move(lang)), kept_(kept) {}

std::optional<FindingList::Packed> FindingList::pack(std::string_view key, std::int64_t row,
                                                     std::int64_t column, std::string_view row_name,
                                                     Finding::Severity severity) {
    // A value wider than its field would spill into the next one and alter another part of the
    // finding, so rows from 2097152, columns from 32768 and negative values are refused.
    if (row < 0 || row >= (std::int64_t{1} << ROW_BITS) || column < 0 ||
        column >= (std::int64_t{1} << COLUMN_BITS)) {
        return std::nullopt;
    }
    const auto key_number = number_of(keys_, key, KEY_BITS);
    const auto name_number = number_of(row_names_, row_name, NAME_BITS);
    if (!key_number || !name_number) {
        return std::nullopt;
    }
    // Row 12, column 6, key number 2 and a problem join 12 << 24, 6 << 9, 2 << 1 and 1. The cell
    // text is not part of the number, so a finding that differs only in text or values counts as a
    // repeat.
    return (*name_number << NAME_SHIFT) | (static_cast<Packed>(row) << ROW_SHIFT) |
           (static_cast<Packed>(column) << COLUMN_SHIFT) | (*key_number << KEY_SHIFT) |
           (severity == Finding::Severity::problem ? 1U : 0U);
}

void FindingList::add(std::string_view key, std::int64_t row, std::int64_t column,
                      std::string_view row_name, std::string_view text,
                      std::initializer_list<std::string_view> values, Finding::Severity severity) {
    const std::optional<Packed> packed = pack(key, row, column, row_name, severity);
    if (packed && kept_cells_.contains(*packed)) {
        return;
    }
    // A finding that cannot be packed (a cell beyond any sheet, a row map of a thousand
    // names) is rare enough to keep whole.
    if (packed && findings_.size() >= kept_) {
        further_.push_back(*packed);
        // Repeats are let in and dropped in bulk: first at 2048 entries, then, if 1500 distinct
        // ones are left, at 3000. Sorting only once the list has doubled keeps the cost per
        // finding low.
        if (further_.size() >= 2 * std::max<std::size_t>(further_distinct_, 1024)) {
            drop_repeats();
        }
        return;
    }
    // Without a packed number, a repeat is looked for by cell and key among the whole findings;
    // such a finding is added even past the limit.
    if (packed) {
        kept_cells_.insert(*packed);
    } else if (std::any_of(findings_.begin(), findings_.end(), [&](const Finding& kept) {
                   return kept.row == row && kept.column == column && kept.key == key;
               })) {
        return;
    }
    findings_.push_back(Finding{severity, row, column, cell_address(row, column),
                                std::string(row_name), std::string(text), std::string(key),
                                texts::fill(texts::text_for(lang_, key), values)});
}

void FindingList::drop_repeats() {
    std::sort(further_.begin(), further_.end());
    further_.erase(std::unique(further_.begin(), further_.end()), further_.end());
    further_distinct_ = further_.size();
}

std::vector<Finding> FindingList::take() {
    drop_repeats();
    const std::string limit = std::to_string(kept_);
    // Sorting put equal name numbers side by side, so each run is one row name, and its first
    // entry has the lowest row, then column. A run of four entries becomes one finding with the
    // count 4.
    for (auto run = further_.begin(); run != further_.end();) {
        const std::uint64_t name = field(*run, NAME_SHIFT, NAME_BITS);
        const auto end = std::find_if(run, further_.end(), [name](Packed packed) {
            return field(packed, NAME_SHIFT, NAME_BITS) != name;
        });
        // One problem among the counted findings makes the summary a problem, so has_problems
        // still sees it.
        const bool problem =
            std::any_of(run, end, [](Packed packed) { return (packed & 1U) != 0; });
        const auto row = static_cast<std::int64_t>(field(*run, ROW_SHIFT, ROW_BITS));
        const auto column = static_cast<std::int64_t>(field(*run, COLUMN_SHIFT, COLUMN_BITS));
        const std::string& row_name = row_names_[name];
        findings_.push_back(Finding{problem ? Finding::Severity::problem : Finding::Severity::info,
                                    row, column, cell_address(row, column), row_name, "",
                                    "chk_more_findings",
                                    texts::fill(texts::text_for(lang_, "chk_more_findings"),
                                                {row_name, std::to_string(end - run), limit})});
        run = end;
    }
    further_.clear();
    further_distinct_ = 0;
    kept_cells_.clear();
    return std::move(findings_);
}

}  // namespace sorvane::check
