#include "xlsx/shared_strings.h"

#include "xlsx/xml_part.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

namespace {

void append_text_of(std::string& out, pugi::xml_node t) {
    for (pugi::xml_node piece = t.first_child(); piece; piece = piece.next_sibling()) {
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) {
            out += piece.value();
        }
    }
}

}  // namespace

SharedStrings SharedStrings::read(std::string& bytes, std::string_view part_name) {
    pugi::xml_document document;
    parse_xml_part(document, bytes, part_name);
    SharedStrings table;
    table.offsets_.push_back(0);
    std::string entry;
    for_each_named(document.document_element(), "si", [&](pugi::xml_node si) {
        entry.clear();
        // Plain text, then the runs; the phonetic runs are readings, not part of the text.
        for (pugi::xml_node child = si.first_child(); child; child = child.next_sibling()) {
            const std::string_view name = local_name(child.name());
            if (name == "t") {
                append_text_of(entry, child);
            } else if (name == "r") {
                for_each_named(child, "t", [&](pugi::xml_node t) { append_text_of(entry, t); });
            }
        }
        if (may_hold_character_escape(entry)) {
            table.text_ += decode_character_escapes(entry);
        } else {
            table.text_ += entry;
        }
        table.offsets_.push_back(table.text_.size());
    });
    return table;
}

}  // namespace sorvane::xlsx
