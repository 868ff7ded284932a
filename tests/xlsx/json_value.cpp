/*
 * Reads a JSON text into a tree of JsonValue by recursive descent. parse_json starts a parser on
 * the text, parse picks a branch by the first character and calls itself for members and elements,
 * and all the methods move one shared position forward. Errors leave as std::runtime_error
 * carrying that position. The finished tree owns its strings, so the text need only live as long
 * as the call.
 */
#include "json_value.h"

#include <cstdlib>
#include <stdexcept>

#include "xlsx/xml_text.h"

namespace sorvane::xlsx::testing {

namespace {

class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    // White space may follow the value, but anything else is an error, so two values in a row are
    // refused.
    JsonValue document() {
        JsonValue value = parse();
        skip_space();
        if (at_ != text_.size())
            fail("trailing characters");
        return value;
    }

  private:
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("bad JSON: ") + what + " at " + std::to_string(at_));
    }
    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // Skips white space first, even when the character then does not match. Callers can therefore
    // test for punctuation without skipping space themselves.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Unlike take, this skips no white space, because it also matches the second half of an escape
    // inside a string, where a space is content.
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    // Leaves the position just after the value. Each nested array or object takes another level of
    // the call stack.
    JsonValue parse() {
        skip_space();
        if (at_ >= text_.size())
            fail("unexpected end");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.type = JsonValue::Type::object;
            if (take('}'))
                return value;
            // A comma must be followed by another key, so a trailing comma fails in parse_string.
            // When a key is repeated, the last value wins.
            do {
                skip_space();
                std::string key = parse_string();
                if (!take(':'))
                    fail("expected ':'");
                value.object[key] = parse();
            } while (take(','));
            if (!take('}'))
                fail("expected '}'");
        } else if (c == '[') {
            ++at_;
            value.type = JsonValue::Type::array;
            if (take(']'))
                return value;
            do {
                value.array.push_back(parse());
            } while (take(','));
            if (!take(']'))
                fail("expected ']'");
        } else if (c == '"') {
            value.type = JsonValue::Type::string;
            value.string = parse_string();
        } else if (take_word("true") || take_word("false")) {
            value.type = JsonValue::Type::boolean;
            // The position is already past the word, so its last two letters tell which one
            // matched: "ue" ends true and "se" ends false.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else if (take_word("null")) {
            value.type = JsonValue::Type::null;
        } else {
            // strtod needs a terminated string, which a view does not promise, so it works on a
            // copy. The distance it moved in the copy is then added to the position.
            const std::string rest(text_.substr(at_, 40));
            char* end = nullptr;
            value.number = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str())
                fail("unexpected character");
            value.type = JsonValue::Type::number;
            at_ += static_cast<std::size_t>(end - rest.c_str());
        }
        return value;
    }

    unsigned hex4() {
        if (at_ + 4 > text_.size())
            fail("short \\u escape");
        const std::string digits(text_.substr(at_, 4));
        at_ += 4;
        return static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 16));
    }

    // Expects the position on the opening quote and leaves it after the closing one. White space
    // before the quote is the caller's to skip.
    std::string parse_string() {
        if (at_ >= text_.size() || text_[at_] != '"')
            fail("expected a string");
        ++at_;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                fail("bad escape");
            const char e = text_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    char32_t unit = hex4();
                    // Characters above U+FFFF are written as two escapes, joined here into one
                    // code point. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    if (unit >= 0xD800 && unit <= 0xDBFF && take_word("\\u")) {
                        const char32_t low = hex4();
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, unit);
                    break;
                }
                // A quote, a backslash and a slash stand for themselves after the backslash.
                default:
                    out += e;
            }
        }
        if (at_ >= text_.size())
            fail("unterminated string");
        ++at_;
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Unlike the operator of std::map, this adds nothing on a miss. All misses share one static null
// value, whose own members are missing too, so lookups can be chained through absent keys.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue null_value;
    const auto found = object.find(key);
    return found == object.end() ? null_value : found->second;
}

JsonValue parse_json(std::string_view text) {
    return JsonParser(text).document();
}

}  // namespace sorvane::xlsx::testing
