/*
 * Splits rendering at the frames where events fall due. add() keeps the queue sorted, so
 * apply_due() need look only at its front, and render() alternates between sending due events and
 * producing sound up to the next one.
 */
#include "midi/fluidsynth/synth_timeline.h"

#include <algorithm>

namespace sorvane::midi {

void SynthTimeline::add(const TimedEvent& event) {
    // Messages come in time order but for a few: insertion from the back is short.
    const auto after = std::find_if(pending_.rbegin(), pending_.rend(), [&](const TimedEvent& e) {
                           return e.frame <= event.frame;
                       }).base();
    // Equal frames count as earlier, so a new event at 20 goes between 20 and 30.
    pending_.insert(after, event);
}

void SynthTimeline::apply_due() {
    while (!pending_.empty() && pending_.front().frame <= frames_) {
        const TimedEvent& event = pending_.front();
        synth_.send(event.status, event.data1, event.data2);
        pending_.pop_front();
    }
}

void SynthTimeline::render(std::int64_t frames, float* left, float* right, int stride) {
    const std::int64_t end = frames_ + frames;
    while (frames_ < end) {
        apply_due();
        // From frame 0 to 128 with an event at 40, this renders 40 frames, then 88.
        const std::int64_t until =
            pending_.empty() ? end : std::clamp(pending_.front().frame, frames_ + 1, end);
        const auto count = static_cast<int>(until - frames_);
        fluid_synth_write_float(synth_.synth(), count, left, 0, stride, right, 0, stride);
        left += static_cast<std::ptrdiff_t>(count) * stride;
        right += static_cast<std::ptrdiff_t>(count) * stride;
        frames_ = until;
    }
    // Events due exactly at `end` are sent now, before the next call.
    apply_due();
}

std::size_t SynthTimeline::drop_pending_notes() {
    const std::size_t before = pending_.size();
    std::erase_if(pending_, [](const TimedEvent& event) { return event.strikes(); });
    // One shared frame keeps the queue sorted and its order unchanged.
    for (TimedEvent& kept : pending_) {
        kept.frame = AT_ONCE;
    }
    return before - pending_.size();
}

}  // namespace sorvane::midi
