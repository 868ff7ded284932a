/*
 * Builds workbooks in memory whose size, cell count, sheet count or header claims put a load on
 * the reader. Most generators follow one path: they list the sheets, let workbook_entries make the
 * four surrounding parts, append the worksheet parts and hand the entries to raw_zip. A part path
 * is given relative to xl/ in the sheet list, so the prefix has to be added when the entry itself
 * is appended. Pseudo-random content starts from fixed seeds, which makes the same arguments give
 * the same content on each run.
 */
#include "hostile_packages.h"

#include <cstdint>

#include "package_parts.h"

namespace sorvane::xlsx::testing {

namespace {

// The defaults describe an honest entry: compressed, with no false size and nothing added to the
// compressed size. Generators that need a false header change the returned entry before they
// append it.
RawEntry deflated(std::string name, std::string content) {
    return {std::move(name), std::move(content), true, std::nullopt, 0};
}

std::string one_cell_sheet() {
    return worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
}

}  // namespace

// The order of the entries matters to callers: xl/workbook.xml is at index 2, and a test edits it
// there.
std::vector<RawEntry> workbook_entries(const std::vector<SheetEntry>& sheets) {
    std::string listed;
    std::string relationships;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Ids follow the position in the list, so a sheet without a part leaves a gap: if only the
        // second of three sheets has one, its id is still rId2. The part-less sheet gets an empty
        // r:id and no relationship.
        const std::string id = sheets[i].part.empty() ? "" : "rId" + std::to_string(i + 1);
        listed += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) +
                  "\" r:id=\"" + id + "\"/>";
        if (!id.empty())
            relationships += relationship(id, "worksheet", sheets[i].part);
    }
    std::vector<RawEntry> entries;
    entries.push_back(deflated("[Content_Types].xml",
                               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                               "content-types\"/>"));
    entries.push_back(
        deflated("_rels/.rels", std::string("<Relationships xmlns=\"") + package_rel_ns + "\">" +
                                    relationship("rId1", "officeDocument", "xl/workbook.xml") +
                                    "</Relationships>"));
    entries.push_back(deflated("xl/workbook.xml", std::string("<workbook xmlns=\"") + main_ns +
                                                      "\" xmlns:r=\"" + rel_ns + "\"><sheets>" +
                                                      listed + "</sheets></workbook>"));
    entries.push_back(deflated("xl/_rels/workbook.xml.rels",
                               std::string("<Relationships xmlns=\"") + package_rel_ns + "\">" +
                                   relationships + "</Relationships>"));
    return entries;
}

std::string worksheet_xml(const std::string& sheet_data) {
    return std::string("<worksheet xmlns=\"") + main_ns + "\"><sheetData>" + sheet_data +
           "</sheetData></worksheet>";
}

std::string small_cells(std::size_t bytes, std::size_t varied_every, bool empty) {
    std::string out;
    // Size is checked before each cell, so the text can pass the target by one cell and the
    // closing tag. The longest cell takes 19 bytes and the tag 6, well inside the 64 spare bytes.
    out.reserve(bytes + 64);
    std::uint32_t state = 12345;
    std::size_t cell = 0;
    while (out.size() < bytes) {
        out += "<row>";
        // 16000 columns keep a row under the 16384 that a worksheet allows. The cell counter runs
        // on across rows, so the varied cells keep their spacing over a row break.
        for (int col = 0; col < 16000 && out.size() < bytes; ++col, ++cell) {
            if (varied_every != 0 && cell % varied_every == 0) {
                state = state * 1664525u + 1013904223u;
                // The low bits of such a generator repeat after short periods, so the shift drops
                // eight of them. The remainder is 0 to 89999, which gives 10000 to 99999 and thus
                // five digits each time.
                out += "<c><v>" + std::to_string(10000 + (state >> 8) % 90000) + "</v></c>";
            } else {
                out += empty ? "<c/>" : "<c><v>1</v></c>";
            }
        }
        out += "</row>";
    }
    return out;
}

std::string many_cell_sheets(int sheets, std::size_t bytes_per_sheet, bool empty) {
    std::vector<SheetEntry> listed;
    for (int i = 1; i <= sheets; ++i)
        listed.push_back(
            {"S" + std::to_string(i), "worksheets/sheet" + std::to_string(i) + ".xml"});
    std::vector<RawEntry> entries = workbook_entries(listed);
    // The text is built once, but each sheet gets an entry of its own, so the reader meets
    // separate parts and not one shared part.
    const std::string sheet = worksheet_xml(small_cells(bytes_per_sheet, 0, empty));
    for (const SheetEntry& entry : listed)
        entries.push_back(deflated("xl/" + entry.part, sheet));
    return raw_zip(entries);
}

std::string cell_bomb(std::size_t bytes) {
    std::vector<RawEntry> entries = workbook_entries({{"Bomb", "worksheets/sheet1.xml"}});
    // One cell in 40 varies, which holds the compression ratio down.
    entries.push_back(deflated("xl/worksheets/sheet1.xml", worksheet_xml(small_cells(bytes, 40))));
    return raw_zip(entries);
}

std::string sheets_sharing_a_part(int sheets) {
    std::vector<SheetEntry> listed;
    for (int i = 1; i <= sheets; ++i)
        listed.push_back({"S" + std::to_string(i), "worksheets/sheet1.xml"});
    std::vector<RawEntry> entries = workbook_entries(listed);
    // Only one part is added, however many relationships point to it.
    entries.push_back(deflated("xl/worksheets/sheet1.xml", one_cell_sheet()));
    return raw_zip(entries);
}

std::string many_sheets(int sheets) {
    std::vector<SheetEntry> listed;
    for (int i = 1; i <= sheets; ++i)
        listed.push_back(
            {"S" + std::to_string(i), "worksheets/sheet" + std::to_string(i) + ".xml"});
    std::vector<RawEntry> entries = workbook_entries(listed);
    for (const SheetEntry& entry : listed)
        entries.push_back(deflated("xl/" + entry.part, one_cell_sheet()));
    return raw_zip(entries);
}

std::string understated_compression(std::size_t text_bytes, std::size_t padding_bytes) {
    std::vector<RawEntry> entries = workbook_entries({{"Long", "worksheets/sheet1.xml"}});
    RawEntry sheet = deflated("xl/worksheets/sheet1.xml",
                              worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                                            std::string(text_bytes, 'a') + "</t></is></c></row>"));
    RawEntry padding{"xl/media/padding.bin", std::string(), false, std::nullopt, 0};
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < padding_bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        padding.content += static_cast<char>(state >> 24);
    }
    // The claim reaches over the padding's local header and data.
    sheet.extra_compressed = static_cast<std::uint32_t>(30 + padding.name.size() + padding_bytes);
    // The padding has to come directly after the sheet, or the claimed range would cover something
    // else.
    entries.push_back(std::move(sheet));
    entries.push_back(std::move(padding));
    return raw_zip(entries);
}

std::string overclaimed_sheets(int sheets) {
    std::vector<SheetEntry> listed;
    for (int i = 1; i <= sheets; ++i)
        listed.push_back(
            {"S" + std::to_string(i), "worksheets/sheet" + std::to_string(i) + ".xml"});
    std::vector<RawEntry> entries = workbook_entries(listed);
    for (const SheetEntry& entry : listed) {
        RawEntry sheet = deflated("xl/" + entry.part, one_cell_sheet());
        // This stays below 0xFFFFFFFF, the value ZIP keeps as the marker for a Zip64 size.
        sheet.claimed_size = 0xFFFFFFF0u;
        entries.push_back(std::move(sheet));
    }
    return raw_zip(entries);
}

}  // namespace sorvane::xlsx::testing
