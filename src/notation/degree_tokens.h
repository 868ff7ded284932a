#pragma once

#include <string>
#include <string_view>

#include "notation/pitch.h"

// The way back from a pitch to the notation: the token an author writes for a pitch in a
// key, a degree character with an octave mark where the register needs one.
namespace sorvane::notation {

// The plain token that resolves to `pitch` in `key`: the degree of the scale (a chromatic
// letter for a pitch between two degrees) and, unless it lies in the octave from the key's
// tonic up, the one octave mark that moves it there ("3", "+5", "-t", "%1"). Empty for a
// pitch that no plain token reaches in the key, four octaves and more from the tonic; every
// key of the keyboard, 21 to 108, has a token in every key.
std::string plain_token(Pitch pitch, std::string_view key);

}  // namespace sorvane::notation
