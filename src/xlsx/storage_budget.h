#pragma once

#include <cstddef>

namespace sorvane::xlsx {

// What the sheets of one workbook may store together, counted as it is stored: cells
// (24 bytes each) and the bytes of their texts and of the shared strings. A workbook
// beyond it is refused rather than grown without bound; the defaults keep any workbook
// within a few hundred megabytes and a second or two, while one of a few million cells
// still loads.
class StorageBudget {
  public:
    static constexpr std::size_t default_cells = 3'000'000;
    static constexpr std::size_t default_text_bytes = std::size_t{64} << 20;

    StorageBudget() = default;
    StorageBudget(std::size_t cells, std::size_t text_bytes)
        : cells_limit_(cells),
          text_limit_(text_bytes),
          cells_left_(cells),
          text_left_(text_bytes) {}

    // Counts one stored cell; throws XlsxError when the workbook has stored too many.
    void charge_cell() {
        if (cells_left_ == 0)
            refuse_cells();
        --cells_left_;
    }
    // Counts stored text; throws XlsxError when the workbook has stored too much.
    void charge_text(std::size_t bytes) {
        if (bytes > text_left_)
            refuse_text();
        text_left_ -= bytes;
    }

  private:
    [[noreturn]] void refuse_cells() const;
    [[noreturn]] void refuse_text() const;

    std::size_t cells_limit_ = default_cells;
    std::size_t text_limit_ = default_text_bytes;
    std::size_t cells_left_ = default_cells;
    std::size_t text_left_ = default_text_bytes;
};

}  // namespace sorvane::xlsx
