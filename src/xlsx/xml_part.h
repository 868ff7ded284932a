#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

// The small XML parts of a workbook (relationships, workbook, styles, shared strings),
// read whole with pugixml. Elements and attributes are matched by local name, so any
// namespace prefix and both the transitional and the strict namespaces read alike.
namespace sorvane::xlsx {

// The largest part read as a whole tree.
inline constexpr std::size_t max_xml_part_bytes = std::size_t{64} << 20;

// Parses a part in place (`bytes` must outlive the document). Throws XlsxError when the
// XML is malformed (a NUL character included), declares a DTD (entity expansion is never allowed)
// or is larger than max_xml_part_bytes.
void parse_xml_part(pugi::xml_document& document, std::string& bytes, std::string_view part_name);

// The first child element with that local name, or an empty node.
pugi::xml_node child_named(pugi::xml_node parent, std::string_view name);

// The value of the attribute with that local name ("" when absent).
std::string_view attribute_named(pugi::xml_node node, std::string_view name);

// The value of an attribute in the relationships namespace ("r:id"), whatever its prefix.
std::string_view relationship_id(pugi::xml_node node);

// Whether an attribute value means true in XML Schema ("1" or "true").
inline bool is_true(std::string_view value) {
    return value == "1" || value == "true";
}

// Calls f(child) for every child element with that local name.
template <typename F>
void for_each_named(pugi::xml_node parent, std::string_view name, F&& f) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            std::string_view qualified = child.name();
            const auto colon = qualified.find(':');
            if (colon != std::string_view::npos)
                qualified.remove_prefix(colon + 1);
            if (qualified == name)
                f(child);
        }
    }
}

}  // namespace sorvane::xlsx
