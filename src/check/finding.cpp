#include "check/finding.h"

#include <algorithm>

#include "check/cell_address.h"
#include "texts/interface_texts.h"

namespace sorvane::check {

std::string finding_line(const Finding& finding) {
    return finding.address + '\t' + finding.row_name + "\t\"" + finding.text + "\"\t" +
           finding.message;
}

bool has_problems(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return finding.severity == Finding::Severity::problem;
    });
}

void FindingList::add(std::string_view key, std::int64_t row, std::int64_t column,
                      std::string_view row_name, std::string_view text,
                      std::initializer_list<std::string_view> values, Finding::Severity severity) {
    std::string address = cell_address(row, column);
    if (!seen_.emplace(address, std::string(key)).second) {
        return;
    }
    findings_.push_back(Finding{severity, row, column, std::move(address), std::string(row_name),
                                std::string(text), std::string(key),
                                texts::fill(texts::text_for(lang_, key), values)});
}

}  // namespace sorvane::check
