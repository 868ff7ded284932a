/*
 * Writes MIDI messages as timestamped lines to a file held open from construction until close.
 */
#include "trace_port.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "midi/short_message.h"
#include "seconds_text.h"

namespace sorvane::tools {

TracePort::TracePort(const std::string& path, performance::Clock& clock,
                     performance::Clock::Duration start)
    : file_(std::fopen(path.c_str(), "w")), clock_(clock), start_(start) {
    if (file_ == nullptr) {
        throw std::runtime_error("cannot write the trace " + path + ": " + std::strerror(errno));
    }
}

TracePort::~TracePort() {
    close();
}

void TracePort::write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (file_ == nullptr) {
        throw std::runtime_error("the trace is closed");
    }
    std::fprintf(file_, "%s %02X %02X", seconds_text(clock_.now() - start_).c_str(), status, data1);
    // A program change (C0 05) has one data byte, so data2 is left out.
    if (midi::data_byte_count(status) == 2) {
        std::fprintf(file_, " %02X", data2);
    }
    std::fputc('\n', file_);
}

void TracePort::close() noexcept {
    // Null marks the trace as closed: closing again, as the destructor does after an explicit
    // close, does nothing, and a later write throws.
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace sorvane::tools
