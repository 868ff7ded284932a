// sorvane-xlsx-dump WORKBOOK: the sheet names, kinds, last rows and every non-empty cell
// of a workbook as the reader sees them, as JSON on standard output.
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "json_string.h"
#include "xlsx/workbook.h"

namespace {

using sorvane::tools::write_json_string;
using sorvane::xlsx::CellKind;
using sorvane::xlsx::SheetKind;

// A value that is none of the enumerators also comes out as "other", since the switch has no
// default.
const char* sheet_kind_name(SheetKind kind) {
    switch (kind) {
        case SheetKind::worksheet:
            return "worksheet";
        case SheetKind::chartsheet:
            return "chartsheet";
        case SheetKind::other:
            break;
    }
    return "other";
}

// Writes as it goes: a workbook of large strings never needs its whole dump in memory.
void dump(const sorvane::xlsx::Workbook& workbook, std::ostream& out) {
    out << "{\n  \"sheet_names\": [";
    const auto& names = workbook.sheet_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out << ", ";
        write_json_string(out, names[i]);
    }
    out << "],\n  \"sheets\": [";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto sheet = workbook.sheet(names[i]);
        // The separator goes before a sheet rather than after it, so the last one leaves no
        // trailing comma, which JSON forbids.
        out << (i > 0 ? ",\n    {\"name\": " : "\n    {\"name\": ");
        write_json_string(out, names[i]);
        out << ", \"kind\": \"" << sheet_kind_name(sheet->kind())
            << "\", \"max_row\": " << sheet->max_row() << ", \"cells\": [";
        bool first = true;
        sheet->for_each_cell([&](std::int64_t row, std::int64_t col, const auto& value) {
            // Empty cells leave before `first` is touched, so an empty cell ahead of the first
            // full one brings no comma.
            if (value.is_empty())
                return;
            out << (first ? "\n      [" : ",\n      [") << row << ", " << col << ", \""
                << cell_kind_name(value.kind) << "\", ";
            first = false;
            write_json_string(out, value.text);
            out << ']';
        });
        // `first` is still true when no cell was written, and the list then closes on the same
        // line as [].
        out << (first ? "]}" : "\n    ]}");
    }
    out << (names.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc != 2) {
        std::cerr << "usage: sorvane-xlsx-dump WORKBOOK\n";
        return 2;
    }
    try {
        const auto workbook = sorvane::xlsx::Workbook::open(argv[1]);
        dump(*workbook, std::cout);
        // Flushed before the stream is tested, as a failed write, on a full disk for instance, may
        // show only when the buffer is emptied.
        std::cout.flush();
        return std::cout ? 0 : 2;
    } catch (const std::exception& failure) {
        // Part of the JSON may be out already, so the exit status of 2 tells a broken dump.
        std::cerr << "Error: " << failure.what() << '\n';
        return 2;
    }
}
