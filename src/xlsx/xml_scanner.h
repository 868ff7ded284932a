#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::xlsx {

// A fast pull reader over one XML document, for the large worksheet parts. It gives start
// tags (with their attributes), end tags and text, checks that tags nest properly, skips
// comments and processing instructions, and refuses a DTD and any NUL character. Names are given
// without their namespace prefix. Every failure throws XlsxError naming the part.
//
// The document may come whole or piece by piece: given a window of it that is not the
// end, the scanner answers `need_more` when the next token runs past the window; the
// caller then feeds a new window that starts at consumed() of the old one.
class XmlScanner {
  public:
    enum class Token { start, end, text, done, need_more };

    struct Attribute {
        std::string_view name;       // local name
        std::string_view raw_value;  // as written: references not yet replaced
    };

    // A scanner over a whole document.
    XmlScanner(std::string_view xml, std::string_view part_name);

    // Gives the next window of the document; `last` when it reaches the document's end.
    void feed(std::string_view window, bool last);
    // How much of the current window the tokens given so far have used.
    std::size_t consumed() const { return at_; }

    // The next token; `done` once the root element has closed and only trailing
    // material is left.
    Token next();

    // The local name of the current start or end tag.
    std::string_view name() const { return name_; }
    // Whether the current start tag closes itself ("<c/>"); no end token follows it.
    bool self_closing() const { return self_closing_; }
    // The attributes of the current start tag.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // The current text as written, and whether it is a CDATA section (taken literally).
    // Like the name and the attributes, it is valid until the next call of next().
    std::string_view raw_text() const { return text_; }
    bool text_is_cdata() const { return cdata_; }
    // Appends the current text with its references replaced; throws on a bad reference.
    void append_text(std::string& out) const;
    // Depth of open elements (the root element's content is at depth 1).
    std::size_t depth() const { return open_.size(); }

    [[noreturn]] void fail(std::string_view what) const;

  private:
    void refuse_nul(std::size_t from);
    Token start_tag();
    Token end_tag();
    Token markup();
    // At the end of the window: more is needed, unless the document ends here.
    Token cut_short(std::string_view what) const;

    std::string_view xml_;
    std::string_view part_;
    std::size_t at_ = 0;
    std::size_t window_offset_ = 0;  // of the window within the whole document
    bool last_ = true;
    bool root_seen_ = false;
    std::string_view name_;
    std::string_view text_;
    bool cdata_ = false;
    bool self_closing_ = false;
    std::vector<Attribute> attributes_;
    // Qualified names of the open elements, kept apart from the windows they came in.
    std::string open_names_;
    std::vector<std::size_t> open_;  // where each name starts in open_names_
};

}  // namespace sorvane::xlsx
