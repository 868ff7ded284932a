/*
 * Gives the log line of a walk notice: a lap brings its own finished line, while the other kinds
 * take a text from the host by key, with the notice's number where the kind has one.
 */
#include "performance/walk_notice.h"

#include "performance/log_text.h"
#include "performance/run_host.h"

namespace sorvane::performance {

std::string notice_line(const WalkNotice& notice, RunHost& host) {
    switch (notice.kind) {
        case WalkNotice::Kind::lap:
            return notice.line;
        case WalkNotice::Kind::new_pass:
            return numbered_text(host, "msg_loop_pass", notice.number);
        case WalkNotice::Kind::endless:
            return numbered_text(host, "msg_endless", notice.number);
        case WalkNotice::Kind::loop_not_reached:
            return numbered_text(host, "msg_loop_not_reached", notice.number);
        case WalkNotice::Kind::loop_once:
            return host.text("msg_loop_once");
    }
    // Only a value outside the enumerators gets here.
    return notice.line;
}

}  // namespace sorvane::performance
