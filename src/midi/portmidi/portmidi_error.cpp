#include "midi/portmidi/portmidi_error.h"

#include <portmidi.h>

#include <array>

namespace sorvane::midi {

std::string portmidi_error_text(int error) {
    const auto code = static_cast<PmError>(error);
    if (code == pmHostError) {
        // The generic text says only "host error"; the host's text says what went wrong.
        std::array<char, PM_HOST_ERROR_MSG_LEN> host_text{};
        Pm_GetHostErrorText(host_text.data(), host_text.size());
        if (host_text.front() != '\0') {
            return host_text.data();
        }
    }
    const char* text = Pm_GetErrorText(code);
    return text != nullptr && *text != '\0' ? text : "PortMidi error " + std::to_string(error);
}

}  // namespace sorvane::midi
