#pragma once

#include <string>
#include <string_view>

// The interface texts in both languages. Plain C++ without Qt, so that the headless player
// speaks the same lines as the program.
namespace sorvane::texts {

// `TEXTS`: the text of `key` in `lang` ("jp" or "en"); the key itself when the table has
// no such key.
std::string_view text_for(std::string_view lang, std::string_view key);

// The text with its "{}" replaced by `value`.
std::string fill_count(std::string_view text, std::size_t value);

}  // namespace sorvane::texts
