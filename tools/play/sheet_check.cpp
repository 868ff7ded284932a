#include "sheet_check.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/sheet_checker.h"
#include "score/sheet_layout.h"
#include "xlsx/workbook.h"

namespace sorvane::tools {

namespace {

constexpr int nothing_found = 0;
constexpr int something_found = 1;

bool check_one(const xlsx::Worksheet& ws, const std::string& prefix, const PlayOptions& options,
               const score::RowMap& row_map, std::ostream& out) {
    auto findings = check::check_sheet(ws, row_map, options.lang);
    for (check::Finding& finding : findings) {
        finding.address.insert(0, prefix);
        out << check::finding_line(finding) << '\n';
    }
    return check::has_problems(findings);
}

// The sheet's part of an address as a spreadsheet writes it: 'Ode to Joy'!B2, Sheet1!B2.
std::string sheet_prefix(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (plain) {
        return name + "!";
    }
    std::string quoted = "'";
    for (const char c : name) {
        quoted += c == '\'' ? "''" : std::string(1, c);
    }
    return quoted + "'!";
}

}  // namespace

int check_workbook(const PlayOptions& options, const score::RowMap& row_map, std::ostream& out) {
    const auto workbook = xlsx::Workbook::open(options.workbook);
    bool found = false;
    if (!options.sheet.empty()) {
        const auto sheet = workbook->sheet(options.sheet);
        if (!sheet) {
            throw std::invalid_argument("the workbook has no sheet named \"" + options.sheet +
                                        "\"");
        }
        found = check_one(*sheet, "", options, row_map, out);
    } else {
        for (const std::string& name : workbook->sheet_names()) {
            const auto sheet = workbook->sheet(name);
            if (sheet && score::is_playable_sheet(*sheet)) {
                found = check_one(*sheet, sheet_prefix(name), options, row_map, out) || found;
            }
        }
    }
    out.flush();
    return found ? something_found : nothing_found;
}

}  // namespace sorvane::tools
