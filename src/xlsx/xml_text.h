#pragma once

#include <string>
#include <string_view>

// Text-level helpers shared by every XML part of a workbook.
namespace sorvane::xlsx {

// What the first bytes of a part say of its encoding. A UTF-8 mark settles it, so the
// bytes after such a mark are never taken for UTF-16.
enum class EncodingSign { none, utf8_mark, utf16 };
EncodingSign encoding_sign(std::string_view start);

// Turns a part's bytes into UTF-8 without a byte-order mark: UTF-16 parts (with a mark,
// or declared without one) are converted, a UTF-8 mark is dropped. Throws XlsxError on
// UTF-16 that cannot be decoded.
void normalize_encoding(std::string& bytes, std::string_view part_name);

// The name without its namespace prefix ("x:c" gives "c").
inline std::string_view local_name(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The value 0..15 of a hexadecimal digit, or -1.
int hex_value(char c);

// Appends XML character data with its references (&amp; &#10; ...) replaced. Gives false
// on a reference that is not one of the five predefined entities or a character reference.
bool append_unescaped_xml(std::string& out, std::string_view raw);

// Replaces the _xHHHH_ escapes that spreadsheet text uses for characters XML cannot carry
// ("_x000D_" is a carriage return, "_x005F_" a literal underscore).
std::string decode_character_escapes(std::string_view text);

// Whether the text may hold such an escape (a cheap test before decoding).
inline bool may_hold_character_escape(std::string_view text) {
    return text.find("_x") != std::string_view::npos;
}

}  // namespace sorvane::xlsx
