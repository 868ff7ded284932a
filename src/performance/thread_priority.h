#pragma once

namespace sorvane::performance {

// Asks the system to schedule the calling thread ahead of ordinary work (first-in,
// first-out real-time scheduling at a modest priority), so that a busy machine delays its
// wake-ups less. Granted only where the user may have it (a real-time limit for the user,
// or the right to raise priorities); otherwise the thread stays as it was. Returns whether
// the thread now has it.
bool ask_for_realtime_priority() noexcept;

}  // namespace sorvane::performance
