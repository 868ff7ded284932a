#pragma once

#include <algorithm>
#include <ostream>
#include <sstream>
#include <streambuf>

// Output streams that fail as a full disk or a pipe does, for the tests.
namespace sorvane::midi::testing {

// Takes `capacity` bytes, then refuses every further one, as a full disk does.
class FullDiskBuffer : public std::stringbuf {
  public:
    explicit FullDiskBuffer(std::streamsize capacity) : capacity_(capacity) {}

  protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        const std::streamsize taken = std::min(count, capacity_ - taken_);
        taken_ += taken;
        return std::stringbuf::xsputn(bytes, taken);
    }

  private:
    std::streamsize capacity_;
    std::streamsize taken_ = 0;
};

// Takes every byte but cannot tell its position, as a pipe does.
class PipeBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type byte) override { return byte; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace sorvane::midi::testing
