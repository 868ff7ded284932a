#pragma once

#include <functional>
#include <string>
#include <string_view>

// The program's texts as the playback window reads them.
namespace sorvane::playback {

struct WindowTexts {
    // The interface text of a key in the current language.
    std::function<std::string(std::string_view key)> t;
    // The current language, "jp" or "en"; it picks the instrument names.
    std::function<std::string_view()> lang;
};

}  // namespace sorvane::playback
