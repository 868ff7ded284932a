#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::text {

// `text` with its "{}" replaced by `values` in order; a "{}" inside a value stays as it is,
// and a "{}" without a value too.
std::string fill_placeholders(std::string_view text,
                              std::initializer_list<std::string_view> values);
std::string fill_placeholders(std::string_view text, const std::vector<std::string>& values);

}  // namespace sorvane::text
