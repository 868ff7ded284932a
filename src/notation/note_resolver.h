#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "notation/pitch.h"
#include "score/voices.h"

namespace sorvane::xlsx {
class Worksheet;
}
namespace sorvane::score {
struct Section;
}

namespace sorvane::notation {

// Tag key ("#1.2", "#-3.10") to the pitch captured under it.
using TagHistory = std::unordered_map<std::string, Pitch>;

// What a note token gives: a pitch, a hold, or nothing (cannot be resolved, at least not
// yet).
struct NoteResult {
    enum class Kind { none, hold, pitch };
    Kind kind = Kind::none;
    Pitch pitch = 0;

    static NoteResult none() { return {}; }
    static NoteResult hold() { return {Kind::hold, 0}; }
    static NoteResult of(Pitch p) { return {Kind::pitch, p}; }
    bool has_pitch() const { return kind == Kind::pitch; }
    friend bool operator==(const NoteResult&, const NoteResult&) = default;
};

// Everything a note token is read against at its moment. Nothing here is owned: the maps,
// the sheet and the section belong to the caller's run and outlive the call. An absent
// map or sheet means that nothing of it is known (no previous notes, no tags, no other
// voice of the column resolved yet, no cells to look at).
struct NoteContext {
    score::TrackIndex track = 0;  // the voice whose token it is
    const TrackPitches* last_notes = nullptr;
    std::string_view current_key{};
    const TagHistory* tag_history = nullptr;
    // The pitches found so far for the column's voices; absent in the first pass.
    const TrackPitches* current_col_notes = nullptr;
    const xlsx::Worksheet* ws = nullptr;
    const score::Section* rows = nullptr;
    std::optional<std::int64_t> col{};
    std::optional<Pitch> cur_cb_note{};
    std::optional<Pitch> last_cb_r{};
    std::optional<Pitch> last_cb_l{};
    std::optional<Pitch> cur_ba_note{};
};

// Resolves one note token against its musical context. Reads the sheet only for the
// look-ahead chord base ("![") and the neighbour references ("L", "F"). Changes nothing.
// A failing cell access (a row below 1) throws, except inside a tag extra, where it makes
// the token give no result.
NoteResult resolve_note(std::string_view val, const NoteContext& ctx);

// Why a token that gave no note gave none, told by the form it is written in.
enum class NoteFailure {
    unknown_form,      // no note form at all ("X1", "3'")
    misplaced_mark,    // a degree and an octave mark, the mark behind it ("3+")
    uncounted_digits,  // digits other than ASCII where only ASCII digits count ("５", "#*.２")
    missing_source,    // a reference to a voice, chord base, bass or previous note with none
    undefined_tag,     // a tag reference whose tag holds no pitch at this point
};

// The reason for a token for which resolve_note gave no note; meaningless for any other.
NoteFailure why_no_note(std::string_view val);

}  // namespace sorvane::notation
