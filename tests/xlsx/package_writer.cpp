/*
 * Makes small workbook packages for tests and writes them to disk with libzip. one_sheet_parts
 * returns the parts of a one-sheet workbook as names and contents, which a test can change before
 * write_package turns them into a file. The path comes back to the caller, and the file is left in
 * place.
 */
#include "package_writer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <stdexcept>

#include "package_parts.h"

namespace sorvane::xlsx::testing {

std::string write_package(const std::string& file_name, const Parts& parts) {
    // CTest runs each test in a process of its own, several at once: a name of the process's
    // own keeps one test from reading a package another test is writing.
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + file_name;
    int error = 0;
    // Truncating drops whatever an earlier call in this process left under the same name.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot create " + path);
    for (const auto& [name, content] : parts) {
        // The last argument leaves the buffer with the caller, and libzip reads it only when the
        // archive is closed. The parts must therefore stay alive and unchanged until zip_close.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr ||
            zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // libzip takes over a source only when adding it succeeds, so after a failure it has
            // to be freed here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

namespace {}  // namespace

// The fragments go into the XML as they are, so callers must pass well-formed, escaped markup.
Parts one_sheet_parts(const std::string& sheet_data, const std::string& styles,
                      const std::string& shared_strings, bool date1904) {
    std::string workbook_rels = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    Parts parts;
    parts.emplace_back("[Content_Types].xml",
                       "<?xml version=\"1.0\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    parts.emplace_back("_rels/.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\">" +
                           relationship("rId1", "officeDocument", "xl/workbook.xml") +
                           "</Relationships>");
    parts.emplace_back("xl/workbook.xml", std::string("<workbook xmlns=\"") + main_ns +
                                              "\" xmlns:r=\"" + rel_ns + "\"><workbookPr" +
                                              (date1904 ? " date1904=\"1\"" : "") +
                                              "/><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                              "r:id=\"rId1\"/></sheets></workbook>");
    // An empty fragment leaves out both the part and its relationship. The ids are fixed, so
    // shared strings keep rId3 even when there are no styles.
    if (!styles.empty()) {
        workbook_rels += relationship("rId2", "styles", "styles.xml");
        parts.emplace_back("xl/styles.xml", std::string("<styleSheet xmlns=\"") + main_ns + "\">" +
                                                styles + "</styleSheet>");
    }
    if (!shared_strings.empty()) {
        workbook_rels += relationship("rId3", "sharedStrings", "sharedStrings.xml");
        parts.emplace_back("xl/sharedStrings.xml", std::string("<sst xmlns=\"") + main_ns + "\">" +
                                                       shared_strings + "</sst>");
    }
    // Comes after the optional parts because they add their lines to workbook_rels.
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\">" +
                           workbook_rels + "</Relationships>");
    parts.emplace_back("xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + main_ns +
                                                       "\"><sheetData>" + sheet_data +
                                                       "</sheetData></worksheet>");
    return parts;
}

}  // namespace sorvane::xlsx::testing
