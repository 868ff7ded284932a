/*
 * Turns the XML of one worksheet into a Worksheet in a single forward pass. parse_worksheet opens
 * an XmlStream and SheetReader pulls its tokens, following the nesting from sheetData through row
 * and cell down to the value text. A cell's position, type and style are settled at its start, its
 * text is collected after that, and its end converts and stores the value, since only then is the
 * text complete. Results gather in a WorksheetBuilder, and a bad reference, number, date or
 * boolean throws XlsxError with the sheet's name.
 */
#include "xlsx/sheet_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/real_chars.h"
#include "xlsx/date_text.h"
#include "xlsx/xlsx_error.h"
#include "xlsx/xml_stream.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

namespace {

bool is_ascii_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// How finish_cell is to read the text collected for a cell, taken from the cell's t attribute.
enum class ValueType : std::uint8_t {
    number,
    shared,
    inline_text,
    formula_text,
    boolean,
    error,
    date
};

// A missing or unknown type counts as a number, so text that is not numeric under such a type
// later fails in set_number as a bad number.
ValueType value_type_of(std::string_view t) {
    if (t.empty() || t == "n")
        return ValueType::number;
    if (t == "s")
        return ValueType::shared;
    if (t == "inlineStr")
        return ValueType::inline_text;
    if (t == "str")
        return ValueType::formula_text;
    if (t == "b")
        return ValueType::boolean;
    if (t == "e")
        return ValueType::error;
    if (t == "d")
        return ValueType::date;
    return ValueType::number;
}

// A state machine over element depths: each `..._depth_` member holds the depth of the element now
// open, or 0 when none is. Matching on depth as well as name keeps an element of the same name
// elsewhere in the tree from being taken for a cell or a value. The stream, the sheet name and the
// context are referred to, not owned, so they must outlive the reader.
class SheetReader {
  public:
    // The cells grow with what is read, never with what a header claims: a claimed size
    // can be anything.
    SheetReader(XmlStream& stream, std::string_view sheet_name, const SheetContext& context,
                SheetKind kind)
        : stream_(stream),
          scanner_(stream.scanner()),
          sheet_name_(sheet_name),
          context_(context),
          builder_(kind, context.budget) {}

    // Callable on an rvalue only, because it moves the builder out and leaves the reader spent.
    Worksheet read() && {
        for (;;) {
            switch (stream_.next()) {
                case XmlScanner::Token::start:
                    on_start();
                    break;
                case XmlScanner::Token::text:
                    on_text();
                    break;
                case XmlScanner::Token::end:
                    // At an end token depth() no longer counts the closed element, so 1 is added
                    // to get the depth it was opened at.
                    on_end(scanner_.depth() + 1);
                    break;
                case XmlScanner::Token::done:
                case XmlScanner::Token::need_more:  // never given by the stream
                    return std::move(builder_).build();
            }
        }
    }

  private:
    [[noreturn]] void fail(Reason reason, std::vector<std::string> values) const {
        throw XlsxError(reason, std::move(values), std::string(sheet_name_));
    }

    // Tests the innermost open element first, so a name has meaning only in its place: a "row"
    // counts directly under sheetData, a "c" directly under a row, and a mergeCell outside
    // sheetData. A self-closing element is missing from depth() and gets no end token, so its
    // depth is corrected here and no state may be left open for it.
    void on_start() {
        const std::string_view name = scanner_.name();
        const bool closed = scanner_.self_closing();
        const std::size_t depth = scanner_.depth() + (closed ? 1 : 0);
        if (cell_depth_ != 0) {
            on_cell_content(name, depth, closed);
        } else if (row_depth_ != 0) {
            if (depth == row_depth_ + 1 && name == "c") {
                begin_cell();
                cell_depth_ = depth;
                // No end token follows <c/>, so the cell is finished by hand; otherwise
                // cell_depth_ would stay set and the next cells would be taken for its content.
                if (closed)
                    on_end(depth);
            }
        } else if (data_depth_ != 0) {
            if (depth == data_depth_ + 1 && name == "row") {
                begin_row();
                row_depth_ = closed ? 0 : depth;
            }
        } else if (name == "sheetData" && !closed) {
            data_depth_ = depth;
        } else if (name == "mergeCell") {
            merge_cells(trim_ascii(attribute("ref")));
        }
    }

    // Handles what lies inside a cell. Other children, such as a formula, change no state, so
    // their text is passed over by on_text.
    void on_cell_content(std::string_view name, std::size_t depth, bool closed) {
        if (depth == cell_depth_ + 1) {
            if (name == "v") {
                value_.clear();
                has_value_ = false;  // until it holds text: <v></v> is no value, as <v/>
                v_depth_ = closed ? 0 : depth;
            } else if (name == "is") {
                inline_.clear();
                // Set for an empty <is/> too, which makes the cell an empty text rather than a
                // cell without a value.
                has_inline_ = true;
                is_depth_ = closed ? 0 : depth;
            }
        } else if (is_depth_ != 0 && !closed) {
            if (depth == is_depth_ + 1 && name == "r") {
                r_depth_ = depth;
            } else if (name == "t" &&
                       (depth == is_depth_ + 1 || (r_depth_ != 0 && depth == r_depth_ + 1))) {
                t_depth_ = depth;  // a t inside rPh sits deeper and is passed over
            }
        }
    }

    // Appends rather than assigns, so the runs of a rich text, or a text arriving in several
    // tokens, join into one string.
    void on_text() {
        const std::size_t depth = scanner_.depth();
        if (v_depth_ != 0 && depth == v_depth_) {
            scanner_.append_text(value_);
        } else if (t_depth_ != 0 && depth == t_depth_) {
            scanner_.append_text(inline_);
        }
    }

    // Closes whichever tracked element was opened at this depth. Elements open at the same time
    // have different depths, so at most one branch fits, and an untracked element matches none.
    // Depth is at least 1, so the 0 of a closed state is not matched either.
    void on_end(std::size_t depth) {
        if (depth == t_depth_) {
            t_depth_ = 0;
        } else if (depth == r_depth_) {
            r_depth_ = 0;
        } else if (depth == is_depth_) {
            is_depth_ = 0;
        } else if (depth == v_depth_) {
            v_depth_ = 0;
            has_value_ = !value_.empty();
        } else if (depth == cell_depth_) {
            finish_cell();
            cell_depth_ = 0;
        } else if (depth == row_depth_) {
            row_depth_ = 0;
        } else if (depth == data_depth_) {
            data_depth_ = 0;
        }
    }

    // A missing attribute and an empty one both give an empty view, and the callers treat the two
    // alike.
    std::string_view attribute(std::string_view name) const {
        for (const auto& attribute : scanner_.attributes()) {
            if (attribute.name == name)
                return attribute.raw_value;
        }
        return {};
    }

    // The r attribute is optional: a row without it follows the previous one, so after r="5" a
    // bare row becomes row 6. Columns are counted afresh in each row.
    void begin_row() {
        const std::string_view r = trim_ascii(attribute("r"));
        if (r.empty()) {
            ++row_counter_;
        } else {
            std::int64_t row = 0;
            const auto result = std::from_chars(r.data(), r.data() + r.size(), row);
            // The whole text must be a number of at least 1: "5x", "0" and a value too large for
            // 64 bits are all refused here, before the sheet limit is looked at.
            if (result.ec != std::errc() || result.ptr != r.data() + r.size() || row < 1) {
                fail(Reason::bad_row_number, {std::string(r)});
            }
            row_counter_ = row;
        }
        if (row_counter_ > MAX_SHEET_ROWS) {
            fail(Reason::row_beyond_limits, {std::to_string(row_counter_)});
        }
        col_counter_ = 0;
    }

    // Places the cell by its reference or, without one, just right of the previous cell. After
    // r="C2" the column counter is 3, so a bare cell next to it gets column 4. Values and flags of
    // the cell before must not leak into this one, so type, style and both flags are set anew.
    void begin_cell() {
        const std::string_view r = trim_ascii(attribute("r"));
        if (r.empty()) {
            cell_row_ = row_counter_;
            cell_col_ = ++col_counter_;
        } else {
            parse_reference(r);
            col_counter_ = cell_col_;
        }
        // parse_reference has checked its own result already; this catches a column reached by
        // counting.
        if (cell_row_ < 1 || cell_row_ > MAX_SHEET_ROWS || cell_col_ > MAX_SHEET_COLUMNS) {
            fail(Reason::cell_beyond_limits,
                 {std::to_string(cell_row_), std::to_string(cell_col_)});
        }
        type_ = value_type_of(attribute("t"));
        style_ = 0;
        const std::string_view s = attribute("s");
        if (!s.empty()) {
            // from_chars leaves style_ untouched when it finds no number, so an unreadable style
            // falls back to 0.
            std::from_chars(s.data(), s.data() + s.size(), style_);
        }
        has_value_ = false;
        has_inline_ = false;
    }

    // Reads letters as a base-26 number without a zero digit, then decimal digits: "AB12" gives
    // column 1 * 26 + 2 = 28 and row 12. Lower case is accepted. The result goes to cell_row_ and
    // cell_col_, which stay unchanged if the reference is refused.
    void parse_reference(std::string_view r) {
        std::size_t at = 0;
        std::int64_t col = 0;
        // Stopping after 4 letters, and after 9 digits below, keeps both sums far from overflow.
        // Whatever is left over makes the reference malformed, since `at` then falls short of the
        // end.
        while (at < r.size() && at < 4) {
            char c = r[at];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c < 'A' || c > 'Z')
                break;
            col = col * 26 + (c - 'A' + 1);
            ++at;
        }
        std::int64_t row = 0;
        const std::size_t digits_at = at;
        while (at < r.size() && at - digits_at < 9 && r[at] >= '0' && r[at] <= '9') {
            row = row * 10 + (r[at] - '0');
            ++at;
        }
        if (col == 0 || at == digits_at || at != r.size()) {
            fail(Reason::bad_cell_reference, {std::string(r)});
        }
        // Well formed but off the sheet, reported apart from a malformed reference.
        if (row < 1 || row > MAX_SHEET_ROWS || col > MAX_SHEET_COLUMNS) {
            fail(Reason::reference_beyond_limits, {std::string(r)});
        }
        cell_row_ = row;
        cell_col_ = col;
    }

    // Borrows parse_reference, which overwrites the current cell position. That does no harm
    // because on_start comes here only when no cell is open. "B2:C4" merges rows 2 to 4 and
    // columns 2 to 3.
    void merge_cells(std::string_view ref) {
        const auto colon = ref.find(':');
        if (colon == std::string_view::npos)
            return;  // a single cell merges nothing
        parse_reference(ref.substr(0, colon));
        // The first corner must be copied before the second is parsed into the same members.
        const std::int64_t first_row = cell_row_, first_col = cell_col_;
        parse_reference(ref.substr(colon + 1));
        builder_.merge(first_row, first_col, cell_row_, cell_col_);
    }

    std::string where() const {
        return "row " + std::to_string(cell_row_) + ", column " + std::to_string(cell_col_);
    }

    void set_text(std::string_view text) {
        // Decoding builds a new string, so text that cannot hold an escape is passed on directly.
        if (may_hold_character_escape(text)) {
            builder_.set(cell_row_, cell_col_, CellKind::text, decode_character_escapes(text));
        } else {
            builder_.set(cell_row_, cell_col_, CellKind::text, text);
        }
    }

    // Runs once per cell, after its content is complete. A cell without a value is not stored but
    // still touches its row in the builder. An inline string prefers its is element and falls back
    // to v; for the other types an is element is ignored.
    void finish_cell() {
        if (type_ == ValueType::inline_text) {
            if (has_inline_) {
                set_text(inline_);
            } else if (has_value_) {
                set_text(value_);
            } else {
                builder_.touch(cell_row_);
            }
            return;
        }
        if (!has_value_) {
            builder_.touch(cell_row_);
            return;
        }
        switch (type_) {
            case ValueType::shared:
                set_shared();
                break;
            case ValueType::formula_text:
                set_text(value_);
                break;
            case ValueType::boolean:
                set_boolean();
                break;
            case ValueType::error:
                builder_.set(cell_row_, cell_col_, CellKind::error, trim_ascii(value_));
                break;
            case ValueType::date:
                set_iso_date();
                break;
            default:
                set_number();
                break;
        }
    }

    // The index counts from 0 and must be below the table's size, so 3 is refused in a table of 3
    // entries. The check has to come first, because SharedStrings::at does not test its index. A
    // sign, trailing characters or an overflow fail in the same way.
    void set_shared() {
        const std::string_view text = trim_ascii(value_);
        std::size_t index = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), index);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            index >= context_.strings.size()) {
            fail(Reason::missing_shared_string, {where()});
        }
        builder_.set_shared_text(cell_row_, cell_col_, index, context_.strings.at(index));
    }

    void set_boolean() {
        const std::string_view text = trim_ascii(value_);
        if (text == "1" || text == "true") {
            builder_.set_boolean(cell_row_, cell_col_, true);
        } else if (text == "0" || text == "false") {
            builder_.set_boolean(cell_row_, cell_col_, false);
        } else {
            fail(Reason::bad_boolean, {where(), std::string(text)});
        }
    }

    void set_iso_date() {
        const std::string_view text = trim_ascii(value_);
        // Text made of spaces alone sets has_value_, so it has to be caught here to count as an
        // empty cell.
        if (text.empty()) {
            builder_.touch(cell_row_);
            return;
        }
        const auto date = iso_date_text(text);
        if (!date) {
            fail(Reason::bad_date, {where(), std::string(text)});
        }
        builder_.set(cell_row_, cell_col_, date->kind, date->view());
    }

    // Reads the number first and looks at the cell's style afterwards, because the same digits may
    // stand for a date, a duration or a plain number. The double is handed to the builder along
    // with the shown text.
    void set_number() {
        std::string_view text = trim_ascii(value_);
        if (text.empty()) {
            builder_.touch(cell_row_);
            return;
        }
        // The spelling decides between real and integer, not the value: "1.0" and "1E3" are real,
        // "1" is an integer.
        const bool real = text.find_first_of(".eE") != std::string_view::npos;
        // std::from_chars does not accept a leading plus. A lone "+" becomes empty here and is
        // then refused as a bad number.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double number = 0.0;
        std::int64_t whole = 0;
        bool whole_fits = false;
        if (real) {
            const auto result =
                sorvane::text::read_real_chars(text.data(), text.data() + text.size(), number);
            if (result.ptr != text.data() + text.size() ||
                (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
                fail(Reason::bad_number, {where(), std::string(text)});
            }
            if (result.ec == std::errc::result_out_of_range) {
                // Well formed but outside the range of a double: strtod turns "1e999" into
                // infinity and "1e-999" into zero or nearly so. The copy supplies the terminating
                // null that strtod needs.
                number = std::strtod(std::string(text).c_str(), nullptr);
            }
        } else {
            const auto result = std::from_chars(text.data(), text.data() + text.size(), whole);
            whole_fits = result.ec == std::errc() && result.ptr == text.data() + text.size();
            if (whole_fits) {
                number = static_cast<double>(whole);
            } else if (!is_whole_number_text(text)) {
                fail(Reason::bad_number, {where(), std::string(text)});
            } else {
                number = std::strtod(std::string(text).c_str(), nullptr);
            }
        }
        // From here on the text's own form no longer matters for a date or elapsed style: "1" and
        // "1.0" give the same date.
        const NumberFormatClass format = context_.styles.format_class(style_);
        if (format != NumberFormatClass::plain) {
            const auto date = format == NumberFormatClass::elapsed
                                  ? duration_text(number)
                                  : serial_date_text(number, context_.date1904);
            if (date) {
                builder_.set(cell_row_, cell_col_, date->kind, date->view(), number);
            } else {
                // A serial outside the calendar shows as the error a spreadsheet gives it.
                builder_.set(cell_row_, cell_col_, CellKind::error, "#VALUE!", number);
            }
            return;
        }
        char buffer[64];
        if (real) {
            const std::size_t length = format_real_to(number, buffer);
            builder_.set(cell_row_, cell_col_, CellKind::real, std::string_view(buffer, length),
                         number);
        } else if (whole_fits) {
            // A 64-bit integer takes at most 20 characters with its sign, so the buffer suffices
            // and the error code need not be tested.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
            builder_.set(cell_row_, cell_col_, CellKind::integer,
                         std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)),
                         number);
        } else {
            // The double has lost the low digits, so the shown text is made from the original
            // digits instead.
            builder_.set(cell_row_, cell_col_, CellKind::integer, canonical_whole_number(text),
                         number);
        }
    }

    // Takes an optional minus and at least one digit; a plus has been removed by the caller.
    static bool is_whole_number_text(std::string_view text) {
        if (!text.empty() && text.front() == '-')
            text.remove_prefix(1);
        if (text.empty())
            return false;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    }

    // A whole number too long for 64 bits, written as its plain decimal digits.
    static std::string canonical_whole_number(std::string_view text) {
        // The text must have passed is_whole_number_text, so it is not empty. The sign is set
        // aside while leading zeros go: "-00012345678901234567890" becomes
        // "-12345678901234567890". The last digit is kept even if it is a zero.
        const bool negative = text.front() == '-';
        if (negative)
            text.remove_prefix(1);
        while (text.size() > 1 && text.front() == '0')
            text.remove_prefix(1);
        std::string whole;
        whole.reserve(text.size() + 1);
        if (negative && text != "0")
            whole.push_back('-');
        whole.append(text);
        return whole;
    }

    XmlStream& stream_;
    const XmlScanner& scanner_;
    std::string_view sheet_name_;
    const SheetContext& context_;
    WorksheetBuilder builder_;

    // Depths of the open elements, 0 when closed. The second line applies within a cell.
    std::size_t data_depth_ = 0, row_depth_ = 0, cell_depth_ = 0;
    std::size_t v_depth_ = 0, is_depth_ = 0, r_depth_ = 0, t_depth_ = 0;
    // The last row and column reached, counted from 1; 0 means none yet. They place rows and cells
    // that carry no reference.
    std::int64_t row_counter_ = 0, col_counter_ = 0;
    std::int64_t cell_row_ = 0, cell_col_ = 0;
    ValueType type_ = ValueType::number;
    std::size_t style_ = 0;
    // The flags, not the strings, tell whether the current cell has content: begin_cell resets the
    // flags but leaves old text in the strings until a new v or is clears it.
    bool has_value_ = false, has_inline_ = false;
    std::string value_, inline_;
};

}  // namespace

Worksheet parse_worksheet(std::string_view xml, std::string_view part_name,
                          std::string_view sheet_name, const SheetContext& context,
                          SheetKind kind) {
    XmlStream stream(xml, part_name);
    return SheetReader(stream, sheet_name, context, kind).read();
}

// Sizes the first window by the expected length of the part, at least 4096 bytes and at most
// window_bytes. With window_bytes at 65536, a hint of 100 gives 4096, 10000 gives 10001 and
// 1000000 gives 65536. A window_bytes below 4096 wins over the minimum.
Worksheet parse_worksheet(const XmlSource& source, std::size_t size_hint,
                          std::string_view part_name, std::string_view sheet_name,
                          const SheetContext& context, SheetKind kind, std::size_t window_bytes) {
    // A small part gets a small window: a workbook may have thousands of sheets.
    const std::size_t window = std::min(std::max<std::size_t>(size_hint + 1, 4096), window_bytes);
    XmlStream stream(source, part_name, window, window_bytes);
    return SheetReader(stream, sheet_name, context, kind).read();
}

}  // namespace sorvane::xlsx
