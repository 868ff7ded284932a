#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/worded_error.h"

namespace sorvane::xlsx {

// Why a workbook cannot be read. Each reason has a key in the interface texts, whose "{}"
// the error's values fill, so that the program can say it in its language.
enum class Reason {
    other,  // a failure of a library, in its own words
    no_file,
    not_zip,
    archive_inconsistent,
    archive_unopenable,
    nameless_entry,
    part_twice,
    no_part,
    archive_damaged_at,
    part_encrypted,
    part_method,
    part_unreadable,
    part_damaged,
    part_bomb,
    no_workbook_part,
    too_many_sheets,
    shared_part,
    too_large_for_memory,
    too_many_cells,
    too_much_text,
    part_too_large,
    part_nul,
    part_not_xml,
    part_dtd,
    part_no_element,
    part_odd_utf16,
    bad_row_number,
    row_beyond_limits,
    cell_beyond_limits,
    bad_cell_reference,
    reference_beyond_limits,
    missing_shared_string,
    bad_boolean,
    bad_date,
    bad_number,
};

struct ReasonText {
    Reason reason;
    std::string_view key;      // the interface texts' key
    std::string_view english;  // the words of the log, with "{}" for each value
};

// Every reason with its key and English words.
std::span<const ReasonText> reason_texts();

// A workbook that cannot be read: the message says why, in words fit for the log.
class XlsxError : public text::WordedError {
  public:
    // `sheet`: the sheet whose cells failed, or empty; the message then begins
    // "sheet 'NAME': ", in the other language as the key "xlsx_in_sheet" says.
    XlsxError(Reason reason, std::vector<std::string> values, std::string sheet = {});

    std::string in_words(const text::WordsOf& words_of) const override;

  private:
    std::string sheet_;
};

}  // namespace sorvane::xlsx
