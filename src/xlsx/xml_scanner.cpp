#include "xlsx/xml_scanner.h"

#include <cstring>

#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool is_name_end(char c) {
    return is_space(c) || c == '>' || c == '/' || c == '=';
}

}  // namespace

XmlScanner::XmlScanner(std::string_view xml, std::string_view part_name)
    : xml_(xml), part_(part_name) {
    attributes_.reserve(16);
    open_.reserve(16);
}

void XmlScanner::fail(std::string_view what) const {
    throw XlsxError("the workbook part " + std::string(part_) + " is not well-formed XML (" +
                    std::string(what) + " at byte " + std::to_string(at_) + ")");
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
                normalized += '\n';
            }
        }
        raw = normalized;
    }
    if (cdata_ || raw.find('&') == std::string_view::npos) {
        out.append(raw);
    } else if (!append_unescaped_xml(out, raw)) {
        fail("an unknown entity reference");
    }
}

XmlScanner::Token XmlScanner::next() {
    for (;;) {
        if (at_ >= xml_.size()) {
            if (!open_.empty())
                fail("the document ends inside an element");
            if (!root_seen_)
                fail("no root element");
            return Token::done;
        }
        if (xml_[at_] != '<') {
            const char* found =
                static_cast<const char*>(std::memchr(xml_.data() + at_, '<', xml_.size() - at_));
            const std::size_t end =
                found ? static_cast<std::size_t>(found - xml_.data()) : xml_.size();
            text_ = xml_.substr(at_, end - at_);
            at_ = end;
            cdata_ = false;
            if (open_.empty()) {
                for (const char c : text_) {
                    if (!is_space(c))
                        fail("text outside the root element");
                }
                continue;
            }
            return Token::text;
        }
        if (at_ + 1 >= xml_.size())
            fail("a tag cut short");
        const char second = xml_[at_ + 1];
        if (second == '/')
            return end_tag();
        if (second == '?') {
            const auto close = xml_.find("?>", at_ + 2);
            if (close == std::string_view::npos)
                fail("an unterminated processing instruction");
            at_ = close + 2;
            continue;
        }
        if (second == '!') {
            if (xml_.compare(at_, 9, "<![CDATA[") == 0) {
                if (open_.empty())
                    fail("CDATA outside the root element");
                const auto close = xml_.find("]]>", at_ + 9);
                if (close == std::string_view::npos)
                    fail("an unterminated CDATA section");
                text_ = xml_.substr(at_ + 9, close - at_ - 9);
                cdata_ = true;
                at_ = close + 3;
                return Token::text;
            }
            skip_markup();
            continue;
        }
        if (open_.empty() && root_seen_)
            fail("a second root element");
        return start_tag();
    }
}

void XmlScanner::skip_markup() {
    if (xml_.compare(at_, 4, "<!--") == 0) {
        const auto close = xml_.find("-->", at_ + 4);
        if (close == std::string_view::npos)
            fail("an unterminated comment");
        at_ = close + 3;
        return;
    }
    // A DTD could declare entities that expand without bound; workbooks never carry one.
    if (xml_.compare(at_, 9, "<!DOCTYPE") == 0) {
        throw XlsxError("the workbook part " + std::string(part_) +
                        " declares a DTD, which workbooks never do (refused for safety)");
    }
    fail("unexpected markup");
}

XmlScanner::Token XmlScanner::start_tag() {
    std::size_t p = at_ + 1;
    const std::size_t size = xml_.size();
    const std::size_t name_begin = p;
    while (p < size && !is_name_end(xml_[p]))
        ++p;
    if (p == name_begin || p >= size)
        fail("a bad start tag");
    const std::string_view qualified = xml_.substr(name_begin, p - name_begin);
    name_ = local_name(qualified);
    attributes_.clear();
    self_closing_ = false;
    for (;;) {
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size)
            fail("a start tag cut short");
        const char c = xml_[p];
        if (c == '>') {
            ++p;
            break;
        }
        if (c == '/') {
            if (p + 1 >= size || xml_[p + 1] != '>')
                fail("a bad empty-element tag");
            self_closing_ = true;
            p += 2;
            break;
        }
        const std::size_t attribute_begin = p;
        while (p < size && !is_name_end(xml_[p]))
            ++p;
        if (p == attribute_begin)
            fail("a bad attribute");
        const std::string_view attribute_name = xml_.substr(attribute_begin, p - attribute_begin);
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size || xml_[p] != '=')
            fail("an attribute without a value");
        ++p;
        while (p < size && is_space(xml_[p]))
            ++p;
        if (p >= size || (xml_[p] != '"' && xml_[p] != '\''))
            fail("an unquoted attribute");
        const char quote = xml_[p++];
        const char* close = static_cast<const char*>(std::memchr(xml_.data() + p, quote, size - p));
        if (close == nullptr)
            fail("an unterminated attribute value");
        const auto value_end = static_cast<std::size_t>(close - xml_.data());
        attributes_.push_back({local_name(attribute_name), xml_.substr(p, value_end - p)});
        p = value_end + 1;
    }
    at_ = p;
    root_seen_ = true;
    if (!self_closing_) {
        open_.push_back(qualified);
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
    if (p >= xml_.size() || xml_[p] != '>')
        fail("a bad end tag");
    if (open_.empty() || open_.back() != qualified)
        fail("mismatched end tag");
    open_.pop_back();
    name_ = local_name(qualified);
    at_ = p + 1;
    return Token::end;
}

}  // namespace sorvane::xlsx
