/*
 * Cuts XML into start tags, end tags and text without building a tree or copying names and values.
 * A call of next() looks at the character at at_ and hands over to the tag or markup reader, which
 * moves at_ only once its token is complete. A token that runs past the window therefore leaves
 * at_ at its start, and is read again from there after feed() brings a longer window. The names of
 * open elements are stored separately, so nesting can be checked across windows.
 */
#include "xlsx/xml_scanner.h"

#include <algorithm>
#include <cstring>

#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// An equals sign ends a name so that `r="5"` splits without a space, and a slash so that `<c/>`
// yields the name "c".
bool is_name_end(char c) {
    return is_space(c) || c == '>' || c == '/' || c == '=';
}

}  // namespace

// The window counts as the last one until feed() says otherwise, so a scanner built on a whole
// document reports a cut token as an error. Both views point into the caller's storage, which must
// outlive their use here.
XmlScanner::XmlScanner(std::string_view xml, std::string_view part_name)
    : xml_(xml), part_(part_name) {
    attributes_.reserve(16);
    open_.reserve(16);
    refuse_nul(0);
}

// Offset and remainder are both worked out from the old at_, so they must come before it is reset.
// If 60 of 100 bytes were used, the offset grows by 60 and the first 40 bytes of the new window
// are the old rest. These were already searched for NUL, so the search starts at 40.
void XmlScanner::feed(std::string_view window, bool last) {
    window_offset_ += at_;
    const std::size_t checked = xml_.size() - at_;  // the rest of the old window, moved up
    xml_ = window;
    at_ = 0;
    last_ = last;
    refuse_nul(std::min(checked, window.size()));
}

// A NUL is no XML character anywhere; a reader that let it end a name would drop a cell.
void XmlScanner::refuse_nul(std::size_t from) {
    // An empty window may have no storage at all, and memchr must not be given a null
    // pointer even for no bytes.
    if (from >= xml_.size()) {
        return;
    }
    const void* nul = std::memchr(xml_.data() + from, '\0', xml_.size() - from);
    if (nul != nullptr) {
        // Moving at_ makes the error give the position of the NUL itself.
        at_ = static_cast<std::size_t>(static_cast<const char*>(nul) - xml_.data());
        fail("a NUL character");
    }
}

// The offset counts from the start of the document as fed, not of the window. The tag readers
// leave at_ alone until they succeed, so their errors point at the opening '<' rather than at the
// faulty character.
void XmlScanner::fail(std::string_view what) const {
    throw XlsxError(Reason::part_not_xml,
                    {std::string(part_), std::string(what), std::to_string(window_offset_ + at_)});
}

XmlScanner::Token XmlScanner::cut_short(std::string_view what) const {
    if (!last_)
        return Token::need_more;
    fail(what);
}

void XmlScanner::append_text(std::string& out) const {
    std::string_view raw = text_;
    std::string normalized;
    // Line ends read as a single line feed, as XML requires; a carriage return written as
    // a reference ("&#13;") is replaced later and survives.
    if (raw.find('\r') != std::string_view::npos) {
        normalized.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\r') {
                normalized += raw[i];
            } else if (i + 1 >= raw.size() || raw[i + 1] != '\n') {
                // A carriage return before a line feed is dropped and the line feed copied on the
                // next round, so "a\r\nb\rc" becomes "a\nb\nc". The pair cannot be split between
                // two windows, as next() gives out text only when its end is known.
                normalized += '\n';
            }
        }
        raw = normalized;
    }
    // In CDATA an ampersand is an ordinary character, so "&amp;" there stays as five characters.
    if (cdata_ || raw.find('&') == std::string_view::npos) {
        out.append(raw);
    } else if (!append_unescaped_xml(out, raw)) {
        fail("an unknown entity reference");
    }
}

XmlScanner::Token XmlScanner::next() {
    for (;;) {
        if (at_ >= xml_.size()) {
            if (!last_)
                return Token::need_more;
            if (!open_.empty())
                fail("the document ends inside an element");
            if (!root_seen_)
                fail("no root element");
            return Token::done;
        }
        if (xml_[at_] != '<') {
            const char* found =
                static_cast<const char*>(std::memchr(xml_.data() + at_, '<', xml_.size() - at_));
            if (found == nullptr && !last_)
                return Token::need_more;  // the text may go on
            const std::size_t end =
                found ? static_cast<std::size_t>(found - xml_.data()) : xml_.size();
            text_ = xml_.substr(at_, end - at_);
            cdata_ = false;
            // Before and after the root element only whitespace may stand, and it is skipped
            // without a token.
            if (open_.empty()) {
                for (const char c : text_) {
                    if (!is_space(c))
                        fail("text outside the root element");
                }
                at_ = end;
                continue;
            }
            at_ = end;
            return Token::text;
        }
        if (at_ + 1 >= xml_.size())
            return cut_short("a tag cut short");
        const char second = xml_[at_ + 1];
        Token token;
        if (second == '/') {
            token = end_tag();
        } else if (second == '?' || second == '!') {
            token = markup();
            // From markup(), `done` means that something was skipped, not that the document has
            // ended.
            if (token == Token::done)
                continue;  // a comment or processing instruction
        } else {
            if (open_.empty() && root_seen_)
                fail("a second root element");
            token = start_tag();
        }
        return token;
    }
}

XmlScanner::Token XmlScanner::markup() {
    const auto skip_to = [&](std::string_view close, std::size_t from,
                             std::string_view what) -> Token {
        const auto found = xml_.find(close, from);
        if (found == std::string_view::npos)
            return cut_short(what);
        at_ = found + close.size();
        return Token::done;
    };
    if (xml_[at_ + 1] == '?') {
        return skip_to("?>", at_ + 2, "an unterminated processing instruction");
    }
    // Nine is the length of both "<![CDATA[" and "<!DOCTYPE". Without the wait, a window ending in
    // "<![CD" would be refused as unexpected markup.
    if (xml_.size() - at_ < 9 && !last_)
        return Token::need_more;
    if (xml_.compare(at_, 4, "<!--") == 0) {
        return skip_to("-->", at_ + 4, "an unterminated comment");
    }
    if (xml_.compare(at_, 9, "<![CDATA[") == 0) {
        if (open_.empty())
            fail("CDATA outside the root element");
        const auto close = xml_.find("]]>", at_ + 9);
        if (close == std::string_view::npos)
            return cut_short("an unterminated CDATA section");
        // For "<![CDATA[a<b]]>" at position 0 the close is found at 12, so the text is the 3 bytes
        // from 9 and at_ becomes 15.
        text_ = xml_.substr(at_ + 9, close - at_ - 9);
        cdata_ = true;
        at_ = close + 3;
        return Token::text;
    }
    // A DTD could declare entities that expand without bound; workbooks never carry one.
    if (xml_.compare(at_, 9, "<!DOCTYPE") == 0) {
        throw XlsxError(Reason::part_dtd, {std::string(part_)});
    }
    fail("unexpected markup");
}

// Works on the local position p, so any return for more input leaves the tag to be read afresh.
// Attributes gathered before such a return are cleared on the next attempt.
XmlScanner::Token XmlScanner::start_tag() {
    std::size_t p = at_ + 1;
    const std::size_t size = xml_.size();
    const std::size_t name_begin = p;
    while (p < size && !is_name_end(xml_[p]))
        ++p;
    if (p >= size)
        return cut_short("a start tag cut short");
    if (p == name_begin)
        fail("a bad start tag");
    const std::string_view qualified = xml_.substr(name_begin, p - name_begin);
    attributes_.clear();
    bool closed = false;
    for (;;) {
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size)
            return cut_short("a start tag cut short");
        const char c = xml_[p];
        if (c == '>') {
            ++p;
            break;
        }
        if (c == '/') {
            if (p + 1 >= size)
                return cut_short("a start tag cut short");
            if (xml_[p + 1] != '>')
                fail("a bad empty-element tag");
            closed = true;
            p += 2;
            break;
        }
        const std::size_t attribute_begin = p;
        while (p < size && !is_name_end(xml_[p]))
            ++p;
        if (p >= size)
            return cut_short("a start tag cut short");
        // Only an equals sign can lead here, since the other name ends were handled above.
        if (p == attribute_begin)
            fail("a bad attribute");
        const std::string_view attribute_name = xml_.substr(attribute_begin, p - attribute_begin);
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size)
            return cut_short("a start tag cut short");
        if (xml_[p] != '=')
            fail("an attribute without a value");
        ++p;
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size)
            return cut_short("a start tag cut short");
        if (xml_[p] != '"' && xml_[p] != '\'')
            fail("an unquoted attribute");
        const char quote = xml_[p++];
        // Searching for the same quote lets a value contain '>', '/' or the other kind of quote.
        const char* close = static_cast<const char*>(std::memchr(xml_.data() + p, quote, size - p));
        if (close == nullptr)
            return cut_short("an unterminated attribute value");
        const auto value_end = static_cast<std::size_t>(close - xml_.data());
        attributes_.push_back({local_name(attribute_name), xml_.substr(p, value_end - p)});
        p = value_end + 1;
    }
    at_ = p;
    root_seen_ = true;
    name_ = local_name(qualified);
    self_closing_ = closed;
    if (!closed) {
        // The start is recorded before the name is appended. With "worksheet" and "row" open,
        // open_names_ is "worksheetrow" and open_ holds 0 and 9. A self-closing tag is not
        // entered, as no end tag will remove it.
        open_.push_back(open_names_.size());
        open_names_.append(qualified);
    }
    return Token::start;
}

XmlScanner::Token XmlScanner::end_tag() {
    std::size_t p = at_ + 2;
    const std::size_t name_begin = p;
    while (p < xml_.size() && !is_name_end(xml_[p]))
        ++p;
    const std::string_view qualified = xml_.substr(name_begin, p - name_begin);
    while (p < xml_.size() && is_space(xml_[p]))
        ++p;
    if (p >= xml_.size())
        return cut_short("an end tag cut short");
    if (xml_[p] != '>')
        fail("a bad end tag");
    // The innermost name is the tail of open_names_. Names are compared with their prefix, so
    // "</x:c>" does not close "<c>".
    if (open_.empty() || std::string_view(open_names_).substr(open_.back()) != qualified) {
        fail("mismatched end tag");
    }
    // The name must be cut off while its start is still on the stack.
    open_names_.resize(open_.back());
    open_.pop_back();
    name_ = local_name(qualified);
    at_ = p + 1;
    return Token::end;
}

}  // namespace sorvane::xlsx
