// Under node the player's process gets no signals it could act on: a run ends by itself.
#include "../signal_stop.h"

namespace sorvane::tools {

struct SignalStop::Watcher {};

SignalStop::SignalStop(performance::RunControl& /*control*/) {}

SignalStop::~SignalStop() = default;

int SignalStop::caught() const {
    return 0;
}

}  // namespace sorvane::tools
