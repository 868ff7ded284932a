/*
 * Feeds a scanner from a source that delivers bytes in pieces, keeping one buffer that holds the
 * current window. The constructor loads the first window and settles the encoding before the
 * scanner sees a byte. After that next() refills whenever the scanner asks for more, so callers
 * never meet need_more.
 */
#include "xlsx/xml_stream.h"

#include <algorithm>
#include <cstring>

#include "xlsx/xml_text.h"

namespace sorvane::xlsx {

XmlStream::XmlStream(const XmlSource& source, std::string_view part_name,
                     std::size_t first_window_bytes, std::size_t window_bytes)
    : source_(&source),
      part_name_(part_name),
      scanner_({}, part_name_),
      full_window_(std::max<std::size_t>(window_bytes, 16)),
      last_(false) {
    buffer_.resize(std::clamp<std::size_t>(first_window_bytes, 16, full_window_));
    fill();
    const std::string_view start(buffer_.data(), filled_);
    const EncodingSign sign = encoding_sign(start);
    if (sign == EncodingSign::utf8_mark) {
        std::memmove(buffer_.data(), buffer_.data() + 3, filled_ - 3);
        filled_ -= 3;
    } else if (sign == EncodingSign::utf16) {
        // UTF-16 is converted whole; such parts are rare and small.
        std::string whole(start);
        // The first window is already in `whole`, so the buffer can be overwritten on each round.
        while (!last_) {
            filled_ = 0;
            fill();
            whole.append(buffer_.data(), filled_);
        }
        normalize_encoding(whole, part_name_);
        buffer_ = std::move(whole);
        filled_ = buffer_.size();
    }
    scanner_.feed(std::string_view(buffer_.data(), filled_), last_);
}

XmlStream::XmlStream(std::string_view whole, std::string_view part_name)
    : part_name_(part_name), scanner_(whole, part_name_) {}

XmlScanner::Token XmlStream::next() {
    for (;;) {
        const XmlScanner::Token token = scanner_.next();
        if (token != XmlScanner::Token::need_more)
            return token;
        refill();
    }
}

void XmlStream::fill() {
    while (filled_ < buffer_.size()) {
        const std::size_t got = (*source_)(buffer_.data() + filled_, buffer_.size() - filled_);
        // A short read is simply continued; only zero bytes mean the end.
        if (got == 0) {
            last_ = true;
            return;
        }
        filled_ += got;
    }
}

void XmlStream::refill() {
    const std::size_t used = scanner_.consumed();
    std::memmove(buffer_.data(), buffer_.data() + used, filled_ - used);
    filled_ -= used;
    // Either one token fills the buffer and needs room, or the buffer is still growing from its
    // small first size, as from 64 to 128 to 256.
    if (filled_ == buffer_.size() || buffer_.size() < full_window_) {
        buffer_.resize(buffer_.size() * 2);
    }
    fill();
    scanner_.feed(std::string_view(buffer_.data(), filled_), last_);
}

}  // namespace sorvane::xlsx
