#pragma once

namespace sorvane::performance {

// Raises the process's soft real-time limit toward the priority a run asks for, as far as
// the hard limit lets the user: a process-wide change, made once where a program starts.
void raise_realtime_limit() noexcept;

// Asks the system to schedule the calling thread ahead of ordinary work (first-in,
// first-out real-time scheduling at a modest priority), so that a busy machine delays its
// wake-ups less. Granted only where the user may have it (the process's real-time limit,
// or the right to raise priorities); otherwise the thread stays as it was. Changes nothing
// but the calling thread. Returns whether the thread now has it.
bool ask_for_realtime_priority() noexcept;

}  // namespace sorvane::performance
