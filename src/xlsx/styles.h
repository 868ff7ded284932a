#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xlsx/number_formats.h"

namespace sorvane::xlsx {

// The number-format class of each cell style (the cellXfs of the styles part), indexed by
// a cell's s attribute. A style index past the end reads as plain.
class CellStyles {
  public:
    CellStyles() = default;
    explicit CellStyles(std::vector<NumberFormatClass> classes) : classes_(std::move(classes)) {}

    NumberFormatClass format_class(std::size_t style) const {
        return style < classes_.size() ? classes_[style] : NumberFormatClass::plain;
    }

  private:
    std::vector<NumberFormatClass> classes_;
};

// Reads the styles part held in `bytes` (parsed in place). Throws XlsxError when it is
// malformed.
CellStyles read_cell_styles(std::string& bytes, std::string_view part_name);

}  // namespace sorvane::xlsx
