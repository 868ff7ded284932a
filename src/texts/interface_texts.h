#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The interface texts in both languages. Plain C++ without Qt, so that the headless player
// speaks the same lines as the program.
namespace sorvane::texts {

// `TEXTS`: the text of `key` in `lang` ("jp" or "en"); the key itself when the table has
// no such key.
std::string_view text_for(std::string_view lang, std::string_view key);

// Every key of `TEXTS`, in the table's order.
std::vector<std::string_view> text_keys();

// The texts of `lang` as a lookup of a key, for whatever tells its lines in that language.
std::function<std::string(std::string_view key)> lookup_in(std::string_view lang);

// The text with its "{}" replaced by `value`.
std::string fill_count(std::string_view text, std::size_t value);

// `n` as an ordinal in `lang`: "2nd" in English, the plain number in Japanese, whose
// texts carry the counter themselves.
std::string ordinal(std::string_view lang, std::int64_t n);

// The text with its "{}" replaced by `values` in order; a "{}" inside a value stays as
// it is.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);
// The same, for values gathered at run time.
std::string fill(std::string_view text, const std::vector<std::string>& values);

}  // namespace sorvane::texts
