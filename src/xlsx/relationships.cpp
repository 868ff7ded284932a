/*
 * Finds and reads the relationships that belong to one package part. The part's name gives the
 * name of its relationships part, whose entries are taken in document order. Internal targets are
 * resolved against the folder of the source part, while external ones bypass that step.
 */
#include "xlsx/relationships.h"

#include <algorithm>

#include "xlsx/xml_part.h"
#include "xlsx/zip_archive.h"

namespace sorvane::xlsx {

std::string relationships_part_of(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

// Joins folder and target, then replays the segments on a stack. For source
// "xl/worksheets/sheet1.xml" and target "../media/a.png" the path is
// "xl/worksheets/../media/a.png"; the ".." pops "worksheets" and "xl/media/a.png" remains.
std::string resolve_target(std::string_view source_part, std::string_view target) {
    std::string path(target);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() != '/') {
        const auto slash = source_part.rfind('/');
        const std::string folder(
            slash == std::string_view::npos ? "" : source_part.substr(0, slash + 1));
        path = folder + path;
    }
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        const std::string segment = path.substr(at, next - at);
        if (segment == "..") {
            // A ".." with nothing left to pop is dropped, so the result holds no ".." segment.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = next + 1;
    }
    std::string resolved;
    for (const auto& segment : segments) {
        if (!resolved.empty())
            resolved += '/';
        resolved += segment;
    }
    return resolved;
}

std::vector<Relationship> read_relationships(ZipArchive& archive, std::string_view source_part) {
    const std::string name = relationships_part_of(source_part);
    std::vector<Relationship> relationships;
    if (!archive.contains(name)) {
        // Having no relationships is normal for a part, so this is an empty result and not an
        // error.
        return relationships;
    }
    std::string bytes = archive.read(name);
    pugi::xml_document document;
    parse_xml_part(document, bytes, name);
    for_each_named(document.document_element(), "Relationship", [&](pugi::xml_node node) {
        Relationship relationship;
        relationship.id = attribute_named(node, "Id");
        std::string_view type = attribute_named(node, "Type");
        // The transitional and strict type URIs differ before the last slash; a type without a
        // slash is kept whole.
        const auto slash = type.rfind('/');
        if (slash != std::string_view::npos)
            type.remove_prefix(slash + 1);
        relationship.type = type;
        relationship.external = attribute_named(node, "TargetMode") == "External";
        const std::string_view target = attribute_named(node, "Target");
        // An external target is not a part name, and resolving it would collapse the "//" of a
        // URL.
        relationship.target =
            relationship.external ? std::string(target) : resolve_target(source_part, target);
        relationships.push_back(std::move(relationship));
    });
    return relationships;
}

}  // namespace sorvane::xlsx
