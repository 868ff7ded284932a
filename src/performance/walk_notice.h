#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::performance {

class RunHost;

// Something the walk met between two steps that its reader may show or act on.
struct WalkNotice {
    enum class Kind {
        lap,               // an ending sent the walk on: `line` says where
        new_pass,          // the loop starts pass `number`; what sounds ends first
        endless,           // cut at measure `number`, where the piece would repeat forever
        loop_not_reached,  // the walk ended before the loop's last measure `number`
        loop_once,         // a walk through the piece once played the loop once
    };
    Kind kind = Kind::lap;
    std::int64_t number = 0;
    std::string line;

    friend bool operator==(const WalkNotice&, const WalkNotice&) = default;
};

using WalkNotices = std::vector<WalkNotice>;

// The log line of a notice, in the host's language.
std::string notice_line(const WalkNotice& notice, RunHost& host);

}  // namespace sorvane::performance
