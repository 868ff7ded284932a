#pragma once

#include <portmidi.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A stand-in for the PortMidi C API, linked into test programs in place of the library:
// a scripted device list and scripted failures, with a record of every call that matters.
namespace sorvane::fake_portmidi {

struct Device {
    std::string name;
    bool input = false;
    bool output = false;
    bool has_info = true;  // false: Pm_GetDeviceInfo gives nothing for this id
};

struct Message {
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    bool operator==(const Message&) const = default;
};

struct Script {
    std::vector<Device> devices;
    PmDeviceID default_output = pmNoDevice;
    PmError initialize_error = pmNoError;
    PmError open_error = pmNoError;   // every Pm_OpenOutput fails with it
    PmError write_error = pmNoError;  // every Pm_WriteShort fails with it
    std::string host_error_text;      // what Pm_GetHostErrorText gives
};

struct Record {
    bool initialised = false;
    int initialize_calls = 0;
    int terminate_calls = 0;
    int terminate_while_uninitialised = 0;
    std::vector<PmDeviceID> opened;
    std::vector<std::int32_t> latencies;
    int open_streams = 0;
    int close_calls = 0;
    std::vector<Message> written;
    int writes_to_closed_streams = 0;
};

// The script the next calls follow; set it before the code under test runs.
Script& script();

// A copy of what has been recorded so far.
Record record();

// Forgets the script and the record.
void reset();

}  // namespace sorvane::fake_portmidi
