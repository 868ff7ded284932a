#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "xlsx/xml_scanner.h"

namespace sorvane::xlsx {

// Where an XML part comes from piece by piece: fills up to `capacity` bytes and gives how
// many, 0 at the end.
using XmlSource = std::function<std::size_t(char* into, std::size_t capacity)>;

// An XmlScanner over a part read through a window that moves along it, so that a large
// part is never held whole: what the scanner has used is dropped and more is read behind
// the rest. The window starts small and doubles while the part goes on, up to its full
// size; a token longer than the window (a very long text) widens it further. A UTF-8 byte-order
// mark is skipped; a UTF-16 part (rare) is read whole and converted first.
class XmlStream {
  public:
    static constexpr std::size_t default_window = std::size_t{1} << 20;

    // Reads from `source`, which must outlive the stream. Throws XlsxError like the scanner.
    XmlStream(const XmlSource& source, std::string_view part_name,
              std::size_t first_window_bytes = default_window,
              std::size_t window_bytes = default_window);
    // Scans a whole document held in memory (already in UTF-8).
    XmlStream(std::string_view whole, std::string_view part_name);

    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // The next token, reading on as needed (never `need_more`).
    XmlScanner::Token next();
    // The scanner, for the current token's name, attributes and text.
    const XmlScanner& scanner() const { return scanner_; }

  private:
    void fill();
    void refill();

    const XmlSource* source_ = nullptr;
    std::string part_name_;
    XmlScanner scanner_;
    std::string buffer_;
    std::size_t filled_ = 0;
    std::size_t full_window_ = default_window;
    bool last_ = true;
};

}  // namespace sorvane::xlsx
