#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "package_writer.h"

// Workbooks made to cost the reader as much time or memory as their size allows, each class
// scaled by its arguments: small in the tests, full size in the benchmark.
namespace sorvane::xlsx::testing {

// A sheet of a generated workbook: its name and its part ("" for a sheet entry with none).
struct SheetEntry {
    std::string name;
    std::string part;  // under xl/
};

// The package around the sheets (content types, relationships, workbook); the sheet parts
// themselves are the caller's to add.
std::vector<RawEntry> workbook_entries(const std::vector<SheetEntry>& sheets);

// A worksheet part around the given sheetData content.
std::string worksheet_xml(const std::string& sheet_data);

// About `bytes` of sheetData content: rows of one-digit cells, every `varied_every`-th
// (when not 0) holding a number of five digits that deflate cannot foresee; rows of cells
// without a value when `empty`.
std::string small_cells(std::size_t bytes, std::size_t varied_every = 0, bool empty = false);

// `sheets` sheets of `bytes_per_sheet` of small cells each; of cells that store nothing
// ("<c/>") when `empty`.
std::string many_cell_sheets(int sheets, std::size_t bytes_per_sheet, bool empty = false);
// One sheet of `bytes` of cells that deflate well, but not beyond the ratio the reader allows.
std::string cell_bomb(std::size_t bytes);
// `sheets` sheet entries whose relationships all lead to one small part.
std::string sheets_sharing_a_part(int sheets);
// `sheets` sheets, each a part of one cell.
std::string many_sheets(int sheets);
// A sheet of one inline string of `text_bytes`, whose headers claim a compressed size that
// also spans a stored entry of `padding_bytes` after it.
std::string understated_compression(std::size_t text_bytes, std::size_t padding_bytes);
// `sheets` sheets of one cell whose headers each claim nearly 4 GiB.
std::string overclaimed_sheets(int sheets);

}  // namespace sorvane::xlsx::testing
