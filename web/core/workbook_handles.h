#pragma once

#include <emscripten/val.h>

#include <memory>
#include <string>

#include "score/row_map.h"
#include "xlsx/workbook.h"

// What the page holds between calls: a workbook read from its bytes, and a row map read
// from the text of a sorvane.conf.
namespace sorvane::web {

class Workbook {
  public:
    explicit Workbook(std::shared_ptr<const xlsx::Workbook> workbook)
        : workbook_(std::move(workbook)) {}

    // The sheet names in workbook order.
    emscripten::val sheetNames() const;
    // Throws std::invalid_argument, as sorvane-play does, when there is no such sheet.
    std::shared_ptr<const xlsx::Worksheet> sheet(const std::string& name) const;

  private:
    std::shared_ptr<const xlsx::Workbook> workbook_;
};

struct RowMap {
    score::RowMap offsets;
};

}  // namespace sorvane::web
