#pragma once

#include <string>

// Readable reasons for PortMidi's error codes.
namespace sorvane::midi {

// The description of a PortMidi error code (`PmError`), the host's own text for a host
// error; never empty.
std::string portmidi_error_text(int error);

}  // namespace sorvane::midi
