/*
 * Throws the two errors for a spent storage budget, each quoting the configured limit, not what is
 * left, with its digits grouped.
 */
#include "xlsx/storage_budget.h"

#include <string>

#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {

namespace {

// 4000000 -> "4,000,000"
std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    // Works from the right so that positions still to come stay valid.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

void StorageBudget::refuse_cells() const {
    throw XlsxError(Reason::too_many_cells, {grouped(cells_limit_)});
}

void StorageBudget::refuse_text() const {
    throw XlsxError(Reason::too_much_text, {grouped(text_limit_)});
}

}  // namespace sorvane::xlsx
