/*
 * Answers the PortMidi calls from one process-wide state, so tests need no MIDI device. A test
 * fills in the script, the Pm_ functions follow it and note what they were asked, and the test
 * then reads a copy of the record. One mutex guards that state, so the code under test may call
 * from another thread. It is not recursive: code that holds it must not call record(), reset() or
 * a locking Pm_ function.
 */
#include "fake_portmidi.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace sorvane::fake_portmidi {

namespace {

struct Fake {
    std::mutex mutex;
    Script script;
    Record record;
    std::deque<PmDeviceInfo> infos;  // stable addresses for Pm_GetDeviceInfo
    // Holds open streams only: Pm_OpenOutput adds an entry and Pm_Close erases it.
    std::map<PortMidiStream*, PmDeviceID> streams;
    // The address of an element serves as the stream handle. A deque that grows at its end leaves
    // addresses valid, and tokens outlive Pm_Close, so a closed handle is not given out again
    // before reset().
    std::deque<int> stream_tokens;
};

Fake& fake() {
    static Fake instance;
    return instance;
}

}  // namespace

// The reference leaves without the lock, so the script must not change while another thread is
// inside a Pm_ call.
Script& script() {
    return fake().script;
}

Record record() {
    std::lock_guard lock(fake().mutex);
    return fake().record;
}

// Clears member by member because the mutex cannot be assigned. Device infos and stream handles
// given out earlier are invalid afterwards.
void reset() {
    std::lock_guard lock(fake().mutex);
    fake().script = {};
    fake().record = {};
    fake().infos.clear();
    fake().streams.clear();
    fake().stream_tokens.clear();
}

}  // namespace sorvane::fake_portmidi

using sorvane::fake_portmidi::fake;

extern "C" {

PmError Pm_Initialize(void) {
    std::lock_guard lock(fake().mutex);
    // Counted before the scripted error is looked at, so failed attempts are included.
    ++fake().record.initialize_calls;
    if (fake().script.initialize_error != pmNoError) {
        return fake().script.initialize_error;
    }
    fake().record.initialised = true;
    return pmNoError;
}

PmError Pm_Terminate(void) {
    std::lock_guard lock(fake().mutex);
    ++fake().record.terminate_calls;
    if (!fake().record.initialised) {
        ++fake().record.terminate_while_uninitialised;
    }
    fake().record.initialised = false;
    return pmNoError;
}

int Pm_CountDevices(void) {
    std::lock_guard lock(fake().mutex);
    return fake().record.initialised ? static_cast<int>(fake().script.devices.size()) : 0;
}

const PmDeviceInfo* Pm_GetDeviceInfo(PmDeviceID id) {
    std::lock_guard lock(fake().mutex);
    const auto& devices = fake().script.devices;
    // The range is checked first, as the index is used right after it.
    if (id < 0 || id >= static_cast<int>(devices.size()) || !devices[id].has_info) {
        return nullptr;
    }
    const auto& device = devices[id];
    // The name points into the script's own string, so changing the device list invalidates infos
    // already given out.
    return &fake().infos.emplace_back(PmDeviceInfo{1, "fake", device.name.c_str(),
                                                   device.input ? 1 : 0, device.output ? 1 : 0, 0});
}

PmDeviceID Pm_GetDefaultOutputDeviceID(void) {
    std::lock_guard lock(fake().mutex);
    return fake().script.default_output;
}

PmError Pm_OpenOutput(PortMidiStream** stream, PmDeviceID id, void*, int32_t, PmTimeProcPtr, void*,
                      int32_t latency) {
    std::lock_guard lock(fake().mutex);
    // A scripted failure leaves both the record and the caller's stream pointer untouched.
    if (fake().script.open_error != pmNoError) {
        return fake().script.open_error;
    }
    fake().record.opened.push_back(id);
    fake().record.latencies.push_back(latency);
    ++fake().record.open_streams;
    *stream = &fake().stream_tokens.emplace_back(id);
    fake().streams[*stream] = id;
    return pmNoError;
}

PmError Pm_WriteShort(PortMidiStream* stream, PmTimestamp, int32_t message) {
    std::lock_guard lock(fake().mutex);
    // Comes before the scripted write error, so a write to a closed stream is counted even when
    // writes are set to fail.
    if (!fake().streams.contains(stream)) {
        ++fake().record.writes_to_closed_streams;
        return pmBadPtr;
    }
    if (fake().script.write_error != pmNoError) {
        return fake().script.write_error;
    }
    // The status is in the lowest byte and the data bytes follow: 0x503C90 gives 0x90, 60 and 80.
    fake().record.written.push_back({static_cast<std::uint8_t>(Pm_MessageStatus(message)),
                                     static_cast<std::uint8_t>(Pm_MessageData1(message)),
                                     static_cast<std::uint8_t>(Pm_MessageData2(message))});
    return pmNoError;
}

PmError Pm_Close(PortMidiStream* stream) {
    std::lock_guard lock(fake().mutex);
    ++fake().record.close_calls;
    if (fake().streams.erase(stream) == 0) {
        return pmBadPtr;
    }
    --fake().record.open_streams;
    return pmNoError;
}

const char* Pm_GetErrorText(PmError error) {
    switch (error) {
        case pmNoError:
            return "";
        case pmHostError:
            return "Host error";
        case pmInvalidDeviceId:
            return "Invalid device ID";
        case pmInsufficientMemory:
            return "Insufficient memory";
        case pmBadPtr:
            return "Bad pointer";
        default:
            return "Illegal error number";
    }
}

void Pm_GetHostErrorText(char* text, unsigned int length) {
    std::lock_guard lock(fake().mutex);
    const std::string& host = fake().script.host_error_text;
    // With no room even for the terminator nothing is written, and length - 1 would wrap round to
    // a huge number.
    if (length == 0) {
        return;
    }
    // Keeps one byte for the terminator, which copy() does not add: 11 characters into a length of
    // 8 copies 7.
    const std::size_t copied = std::min<std::size_t>(host.size(), length - 1);
    host.copy(text, copied);
    text[copied] = '\0';
}

}  // extern "C"
