// sorvane-xlsx-dump WORKBOOK: the sheet names, kinds, last rows and every non-empty cell
// of a workbook as the reader sees them, as JSON on standard output.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "xlsx/workbook.h"

namespace {

using sorvane::xlsx::CellKind;
using sorvane::xlsx::SheetKind;

void write_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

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

std::string dump(const sorvane::xlsx::Workbook& workbook) {
    std::string out = "{\n  \"sheet_names\": [";
    const auto& names = workbook.sheet_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ", ";
        write_json_string(out, names[i]);
    }
    out += "],\n  \"sheets\": [";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto sheet = workbook.sheet(names[i]);
        out += i > 0 ? ",\n    {\"name\": " : "\n    {\"name\": ";
        write_json_string(out, names[i]);
        out += ", \"kind\": \"";
        out += sheet_kind_name(sheet->kind());
        out += "\", \"max_row\": " + std::to_string(sheet->max_row()) + ", \"cells\": [";
        bool first = true;
        sheet->for_each_cell([&](std::int64_t row, std::int64_t col, const auto& value) {
            if (value.is_empty())
                return;
            out += first ? "\n      [" : ",\n      [";
            first = false;
            out += std::to_string(row) + ", " + std::to_string(col) + ", \"" +
                   std::string(cell_kind_name(value.kind)) + "\", ";
            write_json_string(out, value.text);
            out += "]";
        });
        out += first ? "]}" : "\n    ]}";
    }
    out += names.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sorvane-xlsx-dump WORKBOOK\n";
        return 2;
    }
    try {
        const auto workbook = sorvane::xlsx::Workbook::open(argv[1]);
        std::cout << dump(*workbook);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "Error: " << failure.what() << '\n';
        return 2;
    }
}
