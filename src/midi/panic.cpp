/*
 * Silences an output in three steps, each run even if an earlier one threw, and then rethrows the
 * first exception.
 */
#include "midi/panic.h"

#include <exception>

namespace sorvane::midi {

void send_panic(MidiOutput& midi_out) {
    std::exception_ptr first_failure;
    const auto attempt = [&first_failure](auto&& send) {
        try {
            send();
        } catch (...) {
            if (!first_failure) {
                first_failure = std::current_exception();
            }
        }
    };
    // The Note Offs reach a receiver that ignores the channel-mode messages too.
    attempt([&] { midi_out.release_sounding_notes(Delivery::at_once); });
    // Each step locks the output separately, so a message from another thread can fall between
    // them.
    attempt([&] { midi_out.control_change(ALL_NOTES_OFF, 0, Delivery::at_once); });
    attempt([&] { midi_out.control_change(ALL_SOUND_OFF, 0, Delivery::at_once); });
    if (first_failure) {
        std::rethrow_exception(first_failure);
    }
}

}  // namespace sorvane::midi
