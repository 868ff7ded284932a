/*
 * Implements the port that drops its messages, with nothing to release on closing.
 */
#include "midi/null_port.h"

namespace sorvane::midi {

void NullPort::write_short(std::uint8_t, std::uint8_t, std::uint8_t) {}

void NullPort::close() noexcept {}

}  // namespace sorvane::midi
