#include "xlsx/styles.h"

#include <charconv>
#include <unordered_map>

#include "xlsx/xml_part.h"

namespace sorvane::xlsx {

namespace {

long to_long(std::string_view text, long fallback) {
    long value = fallback;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : fallback;
}

}  // namespace

CellStyles read_cell_styles(std::string& bytes, std::string_view part_name) {
    pugi::xml_document document;
    parse_xml_part(document, bytes, part_name);
    const pugi::xml_node root = document.document_element();

    // Custom codes take precedence over the built-in meaning of the same id.
    std::unordered_map<long, NumberFormatClass> custom;
    for_each_named(child_named(root, "numFmts"), "numFmt", [&](pugi::xml_node node) {
        const long id = to_long(attribute_named(node, "numFmtId"), -1);
        custom[id] = classify_format_code(attribute_named(node, "formatCode"));
    });

    std::vector<NumberFormatClass> classes;
    // Writers put the xf list straight under the root or wrapped in mc:AlternateContent.
    pugi::xml_node cell_xfs = child_named(root, "cellXfs");
    for_each_named(cell_xfs, "xf", [&](pugi::xml_node xf) {
        const long id = to_long(attribute_named(xf, "numFmtId"), 0);
        const auto found = custom.find(id);
        classes.push_back(found != custom.end() ? found->second : classify_builtin_format(id));
    });
    return CellStyles(std::move(classes));
}

}  // namespace sorvane::xlsx
