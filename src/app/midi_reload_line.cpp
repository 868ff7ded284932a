/*
 * Words a reload outcome for the log: the status picks a text in the given language, followed by
 * the device name or failure reason where one applies.
 */
#include "app/midi_reload_line.h"

#include "texts/interface_texts.h"

namespace sorvane::app {

std::string reload_midi_line(const midi::MidiReload& reload, std::string_view lang) {
    const auto t = texts::lookup_in(lang);
    switch (reload.status) {
        case midi::MidiReload::Status::loaded:
            return t("msg_midi_ok") + reload.device_name;
        case midi::MidiReload::Status::not_found:
            return t("msg_midi_fail");
        case midi::MidiReload::Status::already_loaded:
            return t("msg_midi_already");
        case midi::MidiReload::Status::failed:
            return t("msg_midi_err") + reload.reason;
    }
    // A status that matches no case reads as a failure.
    return t("msg_midi_err") + reload.reason;
}

}  // namespace sorvane::app
