#include "performance/loop_range.h"

#include "performance/log_text.h"
#include "performance/run_host.h"

namespace sorvane::performance {

void LoopRange::begin_next_pass(RunHost& host) {
    pass_over_ = false;
    host.log(numbered_text(host, "msg_loop_pass", ++pass_));
}

void LoopRange::report_end(RunHost& host, bool realtime) const {
    if (!last_measure_) {
        return;
    }
    if (!pass_over_) {
        host.log(numbered_text(host, "msg_loop_not_reached", *last_measure_));
    } else if (!realtime) {
        host.log(host.text("msg_loop_once"));
    }
}

}  // namespace sorvane::performance
