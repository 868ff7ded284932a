/*
 * Starts and stops PortMidi, with one flag recording whether it is running; a restart terminates
 * first, and the flag is set only once initialisation has succeeded.
 */
#include "midi/portmidi/portmidi_library.h"

#include <portmidi.h>

#include <stdexcept>

#include "midi/portmidi/portmidi_error.h"

namespace sorvane::midi {

void PortMidiLibrary::restart() {
    terminate();
    const PmError error = Pm_Initialize();
    if (error < pmNoError) {
        throw std::runtime_error(portmidi_error_text(error));
    }
    initialised_ = true;
}

void PortMidiLibrary::terminate() noexcept {
    if (!initialised_) {
        return;
    }
    initialised_ = false;
    Pm_Terminate();
}

}  // namespace sorvane::midi
