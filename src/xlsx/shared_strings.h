#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xlsx/storage_budget.h"
#include "xlsx/xml_stream.h"

namespace sorvane::xlsx {

// The shared-string table: each entry's text with its rich-text runs joined, phonetic
// runs (rPh, furigana) left out and _xHHHH_ escapes decoded.
class SharedStrings {
  public:
    SharedStrings() = default;

    std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    // The entry at `index`; the caller checks the index against size().
    std::string_view at(std::size_t index) const {
        return std::string_view(text_).substr(offsets_[index],
                                              offsets_[index + 1] - offsets_[index]);
    }

    // Reads a shared-strings part piece by piece, charging each entry as a cell and its text
    // to `budget` when given. Throws XlsxError when it is malformed or exceeds the budget.
    static SharedStrings read(const XmlSource& source, std::string_view part_name,
                              StorageBudget* budget = nullptr);

  private:
    std::string text_;
    std::vector<std::size_t> offsets_;
};

}  // namespace sorvane::xlsx
