#include "xlsx/xml_part.h"

#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

void parse_xml_part(pugi::xml_document& document, std::string& bytes, std::string_view part_name) {
    // A tree costs several times its text; these parts are small in any real workbook.
    if (bytes.size() > max_xml_part_bytes) {
        throw XlsxError(Reason::part_too_large,
                        {std::string(part_name), std::to_string(bytes.size() >> 20)});
    }
    normalize_encoding(bytes, part_name);
    // A NUL is no XML character; the tree would end a name or a text at it.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) {
        throw XlsxError(Reason::part_nul, {std::string(part_name), std::to_string(nul)});
    }
    // Whitespace-only text is kept: a shared string may be a single space.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!result) {
        throw XlsxError(Reason::part_not_xml, {std::string(part_name), result.description(),
                                               std::to_string(result.offset)});
    }
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            throw XlsxError(Reason::part_dtd, {std::string(part_name)});
        }
    }
    if (!document.document_element()) {
        throw XlsxError(Reason::part_no_element, {std::string(part_name)});
    }
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) {
            return child;
        }
    }
    return {};
}

std::string_view attribute_named(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (local_name(attribute.name()) == name) {
            return attribute.value();
        }
    }
    return {};
}

std::string_view relationship_id(pugi::xml_node node) {
    // The id lives in the relationships namespace; its prefix varies between writers.
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::string_view qualified = attribute.name();
        if (qualified.find(':') != std::string_view::npos && local_name(qualified) == "id") {
            return attribute.value();
        }
    }
    return {};
}

}  // namespace sorvane::xlsx
