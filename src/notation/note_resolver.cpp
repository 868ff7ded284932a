#include "notation/note_resolver.h"

#include <algorithm>
#include <exception>

#include "notation/pitch_tables.h"
#include "notation/token_grammar.h"
#include "score/blank_text.h"
#include "score/sheet_layout.h"
#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::notation {

namespace {

// Tag extras may nest tag references; a token nested deeper than this gives no result
// rather than risking the stack on a pathological cell.
constexpr int MAX_TAG_NESTING = 64;

constexpr Pitch ABSOLUTE_TONIC = 60;

// The outcome of one form: a result that ends the resolution, or nothing when the token
// goes on to the next form.
using Step = std::optional<NoteResult>;

NoteResult resolve_token(const NoteContext& ctx, std::string_view val, int depth);

std::optional<Pitch> previous_note(const NoteContext& ctx) {
    if (ctx.last_notes == nullptr) {
        return std::nullopt;
    }
    return (*ctx.last_notes)[ctx.track];
}

// An optional octave mark and exactly one degree character, nothing else: the shift plus
// the degree's semitones.
std::optional<int> octave_and_degree(std::string_view text) {
    TokenReader reader(text);
    const int shift = reader.take_octave_mark().value_or(0);
    const auto degree = reader.take_degree();
    if (!degree || !reader.at_end()) {
        return std::nullopt;
    }
    return shift + *degree;
}

// An optional trailing direction and interval that must close the token: its signed size,
// 0 when the token already ended, nothing when anything else follows.
std::optional<Pitch> closing_directed_interval(TokenReader& reader) {
    if (reader.at_end()) {
        return 0;
    }
    const auto size = reader.take_directed_interval();
    if (!size || !reader.at_end()) {
        return std::nullopt;
    }
    return size;
}

// A voice number as written in a column reference: "1" to "10" in ASCII digits only.
std::optional<score::TrackIndex> voice_named(bool right_hand, std::string_view digits) {
    int number = 0;
    if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') {
        number = digits[0] - '0';
    } else if (digits == "10") {
        number = 10;
    } else {
        return std::nullopt;
    }
    return score::track_of(right_hand, number);
}

bool is_neighbour_token(std::string_view text) {
    return text.starts_with('F') || text.starts_with('L') || text.starts_with(":F") ||
           text.starts_with(":L");
}

bool contains_line_break(std::string_view text) {
    return text.find_first_of("\n\r\v\f") != std::string_view::npos ||
           text.find("\xC2\x85") != std::string_view::npos ||      // NEXT LINE
           text.find("\xE2\x80\xA8") != std::string_view::npos ||  // LINE SEPARATOR
           text.find("\xE2\x80\xA9") != std::string_view::npos;    // PARAGRAPH SEPARATOR
}

// Step 3: [octave mark] "B" [direction interval], from the bass.
Step bass_form(const NoteContext& ctx, std::string_view token) {
    if (!ctx.cur_ba_note) {
        return std::nullopt;
    }
    TokenReader reader(token);
    const int shift = reader.take_octave_mark().value_or(0);
    if (!reader.take('B')) {
        return std::nullopt;
    }
    const auto interval = closing_directed_interval(reader);
    if (!interval) {
        return std::nullopt;
    }
    return NoteResult::of(*ctx.cur_ba_note + shift + *interval);
}

// Step 4: "*" [octave mark] degree, read in C whatever the key.
Step absolute_form(std::string_view token) {
    if (token.size() < 2 || token[0] != '*' || token.starts_with("*[")) {
        return std::nullopt;
    }
    const auto offset = octave_and_degree(token.substr(1));
    if (!offset) {
        return std::nullopt;
    }
    return NoteResult::of(ABSOLUTE_TONIC + *offset);
}

// The next chord base written ahead in the section, read in the key in force now; the
// current chord base when none is written up to the last scanned column.
std::optional<Pitch> look_ahead_chord_base(const NoteContext& ctx) {
    if (ctx.ws != nullptr && ctx.rows != nullptr && ctx.col) {
        for (std::int64_t c = *ctx.col; c <= score::LAST_SCANNED_COLUMN; ++c) {
            const auto degree = degree_semitones(ctx.ws->cell_text(ctx.rows->chb_row, c));
            if (degree) {
                return key_tonic(ctx.current_key) + *degree;
            }
        }
    }
    return ctx.cur_cb_note;
}

// Step 5: "![", "*[" or "[" followed by [octave mark] degree. Always ends.
NoteResult chord_base_form(const NoteContext& ctx, std::string_view token) {
    std::optional<Pitch> base;
    std::string_view body;
    if (token.starts_with("![")) {
        base = look_ahead_chord_base(ctx);
        body = token.substr(2);
    } else if (token.starts_with("*[")) {
        base = score::is_right_hand(ctx.track) ? ctx.last_cb_r : ctx.last_cb_l;
        body = token.substr(2);
    } else if (token.starts_with('[')) {
        base = ctx.cur_cb_note;
        body = token.substr(1);
    }
    if (!base) {
        return NoteResult::none();
    }
    const auto offset = octave_and_degree(body);
    if (!offset) {
        return NoteResult::none();
    }
    return NoteResult::of(*base + *offset);
}

// Step 6: "#" ["-"] "*" ["." digits] [direction interval], another voice of this column.
Step column_reference(const NoteContext& ctx, std::string_view token) {
    if (ctx.current_col_notes == nullptr ||
        std::none_of(ctx.current_col_notes->begin(), ctx.current_col_notes->end(),
                     [](const std::optional<Pitch>& pitch) { return pitch.has_value(); })) {
        return std::nullopt;
    }
    TokenReader reader(token);
    if (!reader.take('#')) {
        return std::nullopt;
    }
    const bool left_hand = reader.take('-');
    if (!reader.take('*')) {
        return std::nullopt;
    }
    std::string_view number = "1";
    if (reader.take('.')) {
        number = reader.take_digits();
        if (number.empty()) {
            return std::nullopt;
        }
    }
    const auto interval = closing_directed_interval(reader);
    if (!interval) {
        return std::nullopt;
    }
    const auto voice = voice_named(!left_hand, number);
    if (!voice || *voice == ctx.track) {
        return NoteResult::none();
    }
    const auto& pitch = (*ctx.current_col_notes)[*voice];
    if (!pitch) {
        return NoteResult::none();
    }
    return NoteResult::of(*pitch + *interval);
}

// Step 7: [":"] "L"|"F" interval [direction interval], placed below the nearest
// lower-numbered or above the nearest higher-numbered voice of the hand.
Step neighbour_reference(const NoteContext& ctx, std::string_view token) {
    if (ctx.current_col_notes == nullptr) {
        return std::nullopt;
    }
    TokenReader reader(token);
    const bool every_voice_counts = reader.take(':');
    int direction = 0;
    if (reader.take('L')) {
        direction = -1;
    } else if (reader.take('F')) {
        direction = 1;
    } else {
        return std::nullopt;
    }
    const auto main_interval = reader.take_interval();
    if (!main_interval) {
        return std::nullopt;
    }
    const auto extension = closing_directed_interval(reader);
    if (!extension) {
        return std::nullopt;
    }
    const bool right_hand = score::is_right_hand(ctx.track);
    for (int number = score::voice_number(ctx.track) + direction;
         number >= 1 && number <= score::VOICES_PER_HAND; number += direction) {
        if (ctx.ws == nullptr || ctx.rows == nullptr || !ctx.col) {
            return NoteResult::none();
        }
        const score::TrackIndex neighbour = score::track_of(right_hand, number);
        const std::string_view text = ctx.ws->cell_text(ctx.rows->track_rows[neighbour], *ctx.col);
        // Without the colon, voices that are themselves placed by a neighbour are passed
        // over, so that a run of "L" or "F" voices all lean on the same written voice.
        if (!every_voice_counts && is_neighbour_token(text)) {
            continue;
        }
        if (const auto& base = (*ctx.current_col_notes)[neighbour]) {
            return NoteResult::of(*base + direction * *main_interval + *extension);
        }
        if (score::is_blank_text(text)) {
            continue;
        }
        // A written neighbour without a pitch yet: wait for a later sweep.
        return NoteResult::none();
    }
    return std::nullopt;
}

// Step 8: tag base ["." digits] [extra], a pitch captured in an earlier column.
Step tag_reference(const NoteContext& ctx, std::string_view token, int depth) {
    const std::size_t base_length = tag_base_length(token);
    if (base_length == 0 || ctx.tag_history == nullptr) {
        return std::nullopt;
    }
    const std::string_view base = token.substr(0, base_length);
    if (base == "#-") {
        return std::nullopt;
    }
    std::string_view extra = token.substr(base_length);
    std::string_view index = "1";
    if (extra.starts_with('.') && text::digit_length_at(extra, 1) > 0) {
        TokenReader reader(extra.substr(1));
        index = reader.take_digits();
        extra = reader.rest();
    }
    if (contains_line_break(extra)) {
        return std::nullopt;
    }
    std::string key;  // short keys stay in the string's own buffer
    key.reserve(base.size() + 1 + index.size());
    key.append(base).append(".").append(index);
    const auto tag = ctx.tag_history->find(key);
    if (tag == ctx.tag_history->end()) {
        return std::nullopt;
    }
    if (extra.empty()) {
        return NoteResult::of(tag->second);
    }
    if (depth >= MAX_TAG_NESTING) {
        return NoteResult::none();
    }
    // Inside the extra the tag stands as the voice's previous note, so a move starts
    // from it and "*" repeats it; a lone direction moves by a unison instead of holding.
    TrackPitches tag_as_previous{};
    tag_as_previous[ctx.track] = tag->second;
    NoteContext inner = ctx;
    inner.last_notes = &tag_as_previous;
    const std::string_view inner_val = extra == "^" ? "^1" : extra == "v" ? "v1" : extra;
    try {
        return resolve_token(inner, inner_val, depth + 1);
    } catch (const std::exception&) {
        // A failing cell read inside the extra only means the extra cannot be resolved.
        return std::nullopt;
    }
}

// Step 9: a direction and a lenient interval from the previous note.
NoteResult move_form(const NoteContext& ctx, std::string_view token) {
    const Pitch start = previous_note(ctx).value_or(key_tonic(ctx.current_key));
    Pitch size = 0;
    std::string_view remainder;
    std::size_t remainder_length = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c == '.') {
            size += 12;
        } else if (c != '^' && c != 'v') {
            if (remainder_length == 0) {
                remainder = token.substr(i, 1);
            }
            ++remainder_length;
        }
    }
    if (remainder_length == 1) {
        size += degree_semitones(remainder).value_or(0);
    }
    return NoteResult::of(token[0] == '^' ? start + size : start - size);
}

// Step 10: "*" repeats the previous note.
NoteResult repeat_form(const NoteContext& ctx) {
    const auto previous = previous_note(ctx);
    return previous ? NoteResult::of(*previous) : NoteResult::none();
}

// Step 11: [octave mark] degree in the key in force.
NoteResult plain_form(const NoteContext& ctx, std::string_view token) {
    const auto offset = octave_and_degree(token);
    return offset ? NoteResult::of(key_tonic(ctx.current_key) + *offset) : NoteResult::none();
}

NoteResult resolve_token(const NoteContext& ctx, std::string_view val, int depth) {
    const std::string_view token = text::trim(val);
    if (score::is_blank_text(token)) {
        return NoteResult::none();
    }
    if (is_hold_marker(token)) {
        return NoteResult::hold();
    }
    if (const Step step = bass_form(ctx, token)) {
        return *step;
    }
    if (const Step step = absolute_form(token)) {
        return *step;
    }
    if (token.find('[') != std::string_view::npos) {
        return chord_base_form(ctx, token);
    }
    if (const Step step = column_reference(ctx, token)) {
        return *step;
    }
    if (const Step step = neighbour_reference(ctx, token)) {
        return *step;
    }
    if (const Step step = tag_reference(ctx, token, depth)) {
        return *step;
    }
    if ((token[0] == '^' || token[0] == 'v') && token.size() > 1) {
        return move_form(ctx, token);
    }
    if (token == "*") {
        return repeat_form(ctx);
    }
    return plain_form(ctx, token);
}

}  // namespace

NoteResult resolve_note(std::string_view val, const NoteContext& ctx) {
    return resolve_token(ctx, val, 0);
}

namespace {

bool holds_other_digits(std::string_view token) {
    for (std::size_t at = 0; at < token.size(); ++at) {
        if (text::digit_length_at(token, at) > 1) {
            return true;
        }
    }
    return false;
}

// A column reference ("#*", "#-*.3") names its voice in ASCII digits only.
std::optional<NoteFailure> column_reference_failure(std::string_view token) {
    if (!token.starts_with("#*") && !token.starts_with("#-*")) {
        return std::nullopt;
    }
    return holds_other_digits(token) ? NoteFailure::uncounted_digits : NoteFailure::missing_source;
}

// The chord-base, bass, neighbour and repeat forms fail only for want of what they read.
bool reads_a_source(std::string_view token) {
    const std::size_t bracket = token.find('[');
    if (bracket != std::string_view::npos) {
        return octave_and_degree(token.substr(bracket + 1)).has_value();
    }
    TokenReader bass(token);
    bass.take_octave_mark();
    if (bass.take('B') && closing_directed_interval(bass)) {
        return true;
    }
    return is_neighbour_token(token) || token == "*";
}

// A degree with an octave mark written behind it instead of before it.
bool mark_behind_degree(std::string_view token) {
    return token.size() == 2 && degree_semitones(token.substr(0, 1)) &&
           leading_octave_shift(token.substr(1));
}

}  // namespace

NoteFailure why_no_note(std::string_view val) {
    const std::string_view token = text::trim(val);
    if (const auto failure = column_reference_failure(token)) {
        return *failure;
    }
    if (tag_base_length(token) > 0 && !token.starts_with("#-*")) {
        return NoteFailure::undefined_tag;
    }
    if (reads_a_source(token)) {
        return NoteFailure::missing_source;
    }
    if (holds_other_digits(token)) {
        return NoteFailure::uncounted_digits;
    }
    return mark_behind_degree(token) ? NoteFailure::misplaced_mark : NoteFailure::unknown_form;
}

}  // namespace sorvane::notation
