/*
 * Turns comma-separated voice lists into bit masks and back, and takes the masked voices out of a
 * step's pitches. Reading ORs one mask per item into the result and throws at the first item it
 * cannot read, so a caller never gets half a list. Writing shortens a complete hand to its letter,
 * so "R_1,R" comes back as "R".
 */
#include "performance/voice_mute.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include "score/voices.h"

namespace sorvane::performance {

namespace {

// One item of a voice list: a hand ("R", "L") or a voice of it ("R_3").
VoiceMask parse_voice_item(std::string_view item) {
    const bool right = item.starts_with('R');
    if (item == "R" || item == "L") {
        return right ? RIGHT_HAND_VOICES : LEFT_HAND_VOICES;
    }
    int number = 0;
    // The size is tested before item[1] is read, and it makes sure that something follows the
    // underscore: "R_" goes straight to the throw.
    if (item.size() >= 3 && (right || item.starts_with('L')) && item[1] == '_') {
        const char* first = item.data() + 2;
        const char* last = item.data() + item.size();
        const auto [end, error] = std::from_chars(first, last, number);
        // The number must use up the whole item: "R_3x" stops short of `last` and "R_11" is out of
        // range, so neither is turned into a bit.
        if (error == std::errc() && end == last && number >= 1 &&
            number <= score::VOICES_PER_HAND) {
            return voice_bit(score::track_of(right, number));
        }
    }
    throw std::invalid_argument("no voice is named \"" + std::string(item) +
                                "\" (R, L, R_1 to R_10 or L_1 to L_10)");
}

}  // namespace

VoiceMask parse_voice_list(std::string_view list) {
    VoiceMask voices = 0;
    while (true) {
        const auto comma = list.find(',');
        // Without a comma, substr takes all that is left. An empty item, as in "R,,L", throws.
        voices |= parse_voice_item(list.substr(0, comma));
        if (comma == std::string_view::npos) {
            return voices;
        }
        list.remove_prefix(comma + 1);
    }
}

std::string voice_list_text(VoiceMask voices) {
    std::string list;
    const auto add = [&list](std::string_view item) {
        list += (list.empty() ? "" : ",") + std::string(item);
    };
    for (const auto& [hand, name] :
         {std::pair{RIGHT_HAND_VOICES, "R"}, std::pair{LEFT_HAND_VOICES, "L"}}) {
        if ((voices & hand) == hand) {
            add(name);
            continue;
        }
        for (int track = 0; track < score::TRACK_COUNT; ++track) {
            if ((voice_bit(track) & hand) != 0 && has_voice(voices, track)) {
                add(std::string(name) + "_" + std::to_string(score::voice_number(track)));
            }
        }
    }
    return list;
}

notation::TrackPitches audible_notes(const notation::TrackPitches& pitches, VoiceMask muted) {
    notation::TrackPitches audible = pitches;
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        if (has_voice(muted, track)) {
            audible[track].reset();
        }
    }
    return audible;
}

}  // namespace sorvane::performance
