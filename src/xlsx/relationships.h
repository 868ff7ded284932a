#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::xlsx {

class ZipArchive;

// One relationship of a package part: its id, the last segment of its type
// ("worksheet", "sharedStrings", ...; the same for transitional and strict packages) and
// the part it points to, resolved to a part name without a leading "/".
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

// The relationships part of a part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels",
// "" (the package itself) gives "_rels/.rels".
std::string relationships_part_of(std::string_view part);

// A relationship target resolved against the part that holds it: absolute targets
// ("/xl/styles.xml") stand as they are, relative ones are read from the part's folder,
// with "." and ".." applied.
std::string resolve_target(std::string_view source_part, std::string_view target);

// The relationships of a part; none when the package has no relationships part for it.
// Throws XlsxError when the relationships part is malformed.
std::vector<Relationship> read_relationships(ZipArchive& archive, std::string_view source_part);

}  // namespace sorvane::xlsx
