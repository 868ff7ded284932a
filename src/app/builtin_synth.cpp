#include "app/builtin_synth.h"

namespace sorvane::app {

std::unique_ptr<midi::OutputBackend> builtin_synth_backend() {
    return nullptr;
}

}  // namespace sorvane::app
