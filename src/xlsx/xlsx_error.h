#pragma once

#include <stdexcept>
#include <string>

namespace sorvane::xlsx {

// A workbook that cannot be read: the message says why, in words fit for the log.
class XlsxError : public std::runtime_error {
  public:
    explicit XlsxError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace sorvane::xlsx
