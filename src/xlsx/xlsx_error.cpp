/*
 * Ties each reason for a failed read to an interface key and an English sentence, and turns a
 * thrown reason into readable messages. The constructor finds the table row for its reason, gives
 * key, sentence and values to the base class, and composes the English log message at once. The
 * wording in another language is made later, on request, from what the base class then returns.
 * The sheet name is kept apart from the values, because it goes around the finished sentence in
 * both forms.
 */
#include "xlsx/xlsx_error.h"

#include <array>

#include "text/placeholder_text.h"

namespace sorvane::xlsx {

namespace {

// The placeholders of a row and the values at each throw must agree in number and order. For
// part_too_large the thrower passes the part name and then the size, so "xl/styles.xml" and "70"
// give "the workbook part xl/styles.xml is too large (70 MiB)". A new Reason needs a row here too,
// since the compiler does not notice a missing one. The row for `other` has to stay first, because
// entry_of falls back on the front row.
constexpr std::array REASONS{
    ReasonText{Reason::other, "xlsx_other", "{}"},
    ReasonText{Reason::no_file, "xlsx_no_file", "No workbook file at {}"},
    ReasonText{Reason::not_zip, "xlsx_not_zip",
               "the file is not an xlsx workbook (not a zip archive)"},
    ReasonText{Reason::archive_inconsistent, "xlsx_archive_inconsistent",
               "the workbook archive is damaged (inconsistent zip directory)"},
    ReasonText{Reason::archive_unopenable, "xlsx_archive_unopenable",
               "the workbook archive cannot be opened ({})"},
    ReasonText{Reason::nameless_entry, "xlsx_nameless_entry",
               "the workbook archive is damaged (an entry has no name)"},
    ReasonText{Reason::part_twice, "xlsx_part_twice",
               "the workbook archive holds the part {} twice (names that differ only in case "
               "count as one)"},
    ReasonText{Reason::no_part, "xlsx_no_part", "the workbook has no part {}"},
    ReasonText{Reason::archive_damaged_at, "xlsx_archive_damaged_at",
               "the workbook archive is damaged at part {}"},
    ReasonText{Reason::part_encrypted, "xlsx_part_encrypted", "the workbook part {} is encrypted"},
    ReasonText{Reason::part_method, "xlsx_part_method",
               "the workbook part {} is compressed in a way workbooks never are (method {})"},
    ReasonText{Reason::part_unreadable, "xlsx_part_unreadable",
               "the workbook part {} cannot be read ({})"},
    ReasonText{Reason::part_damaged, "xlsx_part_damaged", "the workbook part {} is damaged ({})"},
    ReasonText{Reason::part_bomb, "xlsx_part_bomb",
               "the workbook part {} inflates to more than is allowed (a decompression bomb?)"},
    ReasonText{Reason::no_workbook_part, "xlsx_no_workbook_part",
               "the file is not an xlsx workbook (it names no workbook part)"},
    ReasonText{Reason::too_many_sheets, "xlsx_too_many_sheets",
               "the workbook lists {} sheets, more than the {} the reader takes"},
    ReasonText{Reason::shared_part, "xlsx_shared_part", "sheets '{}' and '{}' share the part {}"},
    ReasonText{Reason::too_large_for_memory, "xlsx_too_large_for_memory",
               "the workbook is too large to read into memory"},
    ReasonText{Reason::too_many_cells, "xlsx_too_many_cells",
               "the workbook holds more than {} cells, more than the reader takes"},
    ReasonText{Reason::too_much_text, "xlsx_too_much_text",
               "the workbook's texts come to more than {} bytes, more than the reader takes"},
    ReasonText{Reason::part_too_large, "xlsx_part_too_large",
               "the workbook part {} is too large ({} MiB)"},
    ReasonText{Reason::part_nul, "xlsx_part_nul",
               "the workbook part {} is not well-formed XML (a NUL character at byte {})"},
    ReasonText{Reason::part_not_xml, "xlsx_part_not_xml",
               "the workbook part {} is not well-formed XML ({} at byte {})"},
    ReasonText{Reason::part_dtd, "xlsx_part_dtd",
               "the workbook part {} declares a DTD, which workbooks never do (refused for "
               "safety)"},
    ReasonText{Reason::part_no_element, "xlsx_part_no_element",
               "the workbook part {} holds no XML element"},
    ReasonText{Reason::part_odd_utf16, "xlsx_part_odd_utf16",
               "the workbook part {} is damaged (odd UTF-16 length)"},
    ReasonText{Reason::bad_row_number, "xlsx_bad_row_number", "a row has the bad number '{}'"},
    ReasonText{Reason::row_beyond_limits, "xlsx_row_beyond_limits",
               "row {} lies beyond the sheet limits"},
    ReasonText{Reason::cell_beyond_limits, "xlsx_cell_beyond_limits",
               "a cell lies beyond the sheet limits (row {}, column {})"},
    ReasonText{Reason::bad_cell_reference, "xlsx_bad_cell_reference",
               "the cell reference '{}' is not a cell reference"},
    ReasonText{Reason::reference_beyond_limits, "xlsx_reference_beyond_limits",
               "the cell reference {} lies beyond the sheet limits"},
    ReasonText{Reason::missing_shared_string, "xlsx_missing_shared_string",
               "the cell at {} refers to a shared string that does not exist"},
    ReasonText{Reason::bad_boolean, "xlsx_bad_boolean",
               "the cell at {} holds the bad boolean '{}'"},
    ReasonText{Reason::bad_date, "xlsx_bad_date", "the cell at {} holds the bad date '{}'"},
    ReasonText{Reason::bad_number, "xlsx_bad_number", "the cell at {} holds the bad number '{}'"},
};

// Searches the rows from the front and returns a reference into the constant table, which stays
// valid for the whole run.
const ReasonText& entry_of(Reason reason) {
    for (const ReasonText& entry : REASONS) {
        if (entry.reason == reason) {
            return entry;
        }
    }
    // Reached only by a reason without a row. The front row's text is a bare "{}", so the message
    // then consists of a value alone.
    return REASONS.front();
}

}  // namespace

std::span<const ReasonText> reason_texts() {
    return REASONS;
}

// With bad_number, the values "B2" and "x" and the sheet "Data", the message is "sheet 'Data': the
// cell at B2 holds the bad number 'x'". The values serve both base arguments, whose order of
// evaluation is not fixed, so neither may move from them. The sheet can be moved into sheet_,
// because the base is built before the members.
XlsxError::XlsxError(Reason reason, std::vector<std::string> values, std::string sheet)
    : text::WordedError(text::Words{entry_of(reason).key, entry_of(reason).english, values},
                        (sheet.empty() ? "" : "sheet '" + sheet + "': ") +
                            text::fill_placeholders(entry_of(reason).english, values)),
      sheet_(std::move(sheet)) {}

std::string XlsxError::in_words(const text::WordsOf& words_of) const {
    std::string words = text::WordedError::in_words(words_of);
    if (sheet_.empty()) {
        return words;
    }
    // This key has no row in the table, so the interface texts must supply it besides the keys
    // listed there. Its first placeholder takes the sheet, its second the whole sentence.
    return text::fill_placeholders(words_of("xlsx_in_sheet"), {sheet_, words});
}

}  // namespace sorvane::xlsx
