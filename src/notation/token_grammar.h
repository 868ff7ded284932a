#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "notation/pitch.h"

// The pieces that the written forms of a note token are built from. A TokenReader walks
// one token from left to right; each take_* either consumes its piece and gives its value
// or gives nothing. A piece that fails after it has begun leaves the reader where the
// failure was found, and the caller then treats the token as not written in its form.
namespace sorvane::notation {

class TokenReader {
  public:
    explicit TokenReader(std::string_view token) : token_(token) {}

    bool at_end() const { return at_ == token_.size(); }
    std::string_view rest() const { return token_.substr(at_); }
    bool next_is(char c) const { return at_ < token_.size() && token_[at_] == c; }

    // Consumes `c` when it comes next.
    bool take(char c);
    // The shift of an octave mark when one comes next (exactly one character).
    std::optional<int> take_octave_mark();
    // The semitones of a degree character when one comes next.
    std::optional<int> take_degree();
    // Zero or more dots and one degree character: 12 per dot plus the degree; nothing when
    // no degree character follows the dots.
    std::optional<Pitch> take_interval();
    // "^" or "v" and an interval: the interval's size, negative for "v". Nothing when no
    // direction comes next or no interval follows it.
    std::optional<Pitch> take_directed_interval();
    // The longest run of decimal digits (full-width ones included), possibly empty.
    std::string_view take_digits();

  private:
    std::string_view token_;
    std::size_t at_ = 0;
};

// The size of an interval of `octaves` octaves (one dot each) and a degree. A cell may hold
// any number of dots, so the size is computed in the pitch's own wide type.
Pitch octave_interval(std::size_t octaves, int degree_semitones);

// Length in bytes of the tag base that `text` begins with: "#" and the longest run of
// decimal digits and "-" behind it. 0 when the text does not begin with "#" followed by at
// least one of them.
std::size_t tag_base_length(std::string_view text);

// Whether the token holds a dependent mark (L F ^ v [ # B) and so may depend on other voices.
bool has_dependent_mark(std::string_view token);

}  // namespace sorvane::notation
