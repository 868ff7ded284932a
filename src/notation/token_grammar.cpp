/*
 * Reads the pieces of a note token by moving one byte cursor over a view, so the viewed text must
 * outlive the reader. Single-character takes move only on a match; the interval takes build on
 * them and keep what they consumed when a later piece is absent. The tag and mark helpers need no
 * cursor.
 */
#include "notation/token_grammar.h"

#include <algorithm>

#include "notation/pitch_tables.h"
#include "text/unicode_text.h"

namespace sorvane::notation {

bool TokenReader::take(char c) {
    if (!next_is(c)) {
        return false;
    }
    ++at_;
    return true;
}

std::optional<int> TokenReader::take_octave_mark() {
    const auto shift = leading_octave_shift(rest());
    if (shift) {
        ++at_;
    }
    return shift;
}

std::optional<int> TokenReader::take_degree() {
    if (at_end()) {
        return std::nullopt;
    }
    const auto semitones = degree_semitones(token_.substr(at_, 1));
    if (semitones) {
        ++at_;
    }
    return semitones;
}

std::optional<Pitch> TokenReader::take_interval() {
    // With nothing but dots left the search gives npos; the min turns that into the token's end,
    // so at_ never passes it.
    const std::size_t octaves = std::min(token_.find_first_not_of('.', at_), token_.size()) - at_;
    at_ += octaves;
    const auto degree = take_degree();
    if (!degree) {
        return std::nullopt;
    }
    return octave_interval(octaves, *degree);
}

std::optional<Pitch> TokenReader::take_directed_interval() {
    Pitch sign = 0;
    if (take('^')) {
        sign = 1;
    } else if (take('v')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto size = take_interval();
    if (!size) {
        return std::nullopt;
    }
    // "v.3" gives -(12 + 4) = -16.
    return sign * *size;
}

std::string_view TokenReader::take_digits() {
    const std::size_t begin = at_;
    // A full-width digit spans several bytes, so the cursor moves by the length found.
    while (const int length = text::digit_length_at(token_, at_)) {
        at_ += static_cast<std::size_t>(length);
    }
    return token_.substr(begin, at_ - begin);
}

Pitch octave_interval(std::size_t octaves, int degree_semitones) {
    return 12 * static_cast<Pitch>(octaves) + degree_semitones;
}

std::size_t tag_base_length(std::string_view text) {
    if (text.empty() || text[0] != '#') {
        return 0;
    }
    std::size_t at = 1;
    while (at < text.size()) {
        if (text[at] == '-') {
            ++at;
        } else if (const int length = text::digit_length_at(text, at)) {
            at += static_cast<std::size_t>(length);
        } else {
            break;
        }
    }
    // A lone "#" leaves at on 1 and is no base; "#-3.10" stops at the dot and gives 3.
    return at > 1 ? at : 0;
}

bool has_dependent_mark(std::string_view token) {
    return token.find_first_of("LF^v[#B") != std::string_view::npos;
}

}  // namespace sorvane::notation
