#pragma once

#include <string>

// The namespaces and relationship lines every hand-made test package is built from.
namespace sorvane::xlsx::testing {

inline const char* const main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char* const rel_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const char* const package_rel_ns =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// One <Relationship> element of a workbook's or package's relationships part.
inline std::string relationship(const std::string& id, const std::string& type,
                                const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + rel_ns + "/" + type + "\" Target=\"" +
           target + "\"/>";
}

}  // namespace sorvane::xlsx::testing
