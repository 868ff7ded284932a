#include "json_string.h"

#include <cstdio>
#include <optional>
#include <string>

#include "text/unicode_text.h"

namespace sorvane::tools {

namespace {

// The JSON escape of an ASCII byte that cannot stand as it is in a string, or nothing.
std::optional<std::string> ascii_escape(unsigned char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (c >= 0x20) {
        return std::nullopt;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    return escaped;
}

// A byte outside any well-formed UTF-8 sequence: the decoder gives U+FFFD for it alone.
bool is_invalid_byte(std::string_view text, std::size_t at, int& length) {
    const auto decoded = text::decode_utf8(text, at);
    length = decoded.length;
    return decoded.code_point == U'\uFFFD' && decoded.length == 1;
}

}  // namespace

void write_json_string(std::ostream& out, std::string_view text) {
    constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    out << '"';
    std::size_t plain = 0;  // the first byte not yet written
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        int length = 1;
        const auto escape = c < 0x80 ? ascii_escape(c) : std::nullopt;
        const bool invalid = c >= 0x80 && is_invalid_byte(text, at, length);
        if (!escape && !invalid) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        out.write(text.data() + plain, static_cast<std::streamsize>(at - plain));
        out << (escape ? std::string_view(*escape) : REPLACEMENT);
        plain = ++at;
    }
    out.write(text.data() + plain, static_cast<std::streamsize>(at - plain));
    out << '"';
}

}  // namespace sorvane::tools
