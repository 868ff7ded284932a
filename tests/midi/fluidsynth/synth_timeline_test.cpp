#include "midi/fluidsynth/synth_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "soundfont_for_tests.h"

namespace sorvane::midi {
namespace {

constexpr std::int64_t BLOCK = 64;  // FluidSynth's own grain
constexpr float HEARD = 1e-4F;

// The first frame of `left` louder than silence, or -1.
std::int64_t first_sound(const std::vector<float>& left) {
    for (std::size_t at = 0; at < left.size(); ++at) {
        if (std::fabs(left[at]) > HEARD) {
            return static_cast<std::int64_t>(at);
        }
    }
    return -1;
}

class SynthTimelineTest : public ::testing::Test {
  protected:
    SynthTimelineTest() : synth_(testing::installed_soundfont(), SampleLoading::on_demand) {
        synth_.send(0xC0, 115, 0);  // a woodblock: its attack is at once
    }

    // Renders `frames` in pieces of `piece` frames, as an audio driver asks for them.
    std::vector<float> render(SynthTimeline& timeline, std::int64_t frames, std::int64_t piece) {
        std::vector<float> left(static_cast<std::size_t>(frames));
        std::vector<float> right(left.size());
        for (std::int64_t at = 0; at < frames; at += piece) {
            timeline.render(std::min(piece, frames - at), left.data() + at, right.data() + at, 1);
        }
        return left;
    }

    FluidSynthesizer synth_;
};

// A note sounds from the first of FluidSynth's blocks that starts at or after its frame,
// whatever the pieces the stream is rendered in and wherever in a piece the note falls.
TEST_F(SynthTimelineTest, ANoteSoundsFromTheBlockOfItsFrame) {
    const auto onset = [](std::int64_t frame, std::int64_t piece) {
        FluidSynthesizer synth(testing::installed_soundfont(), SampleLoading::on_demand);
        synth.send(0xC0, 115, 0);
        SynthTimeline timeline(synth);
        timeline.add({frame, 0x90, 72, 127});
        std::vector<float> left(8192);
        std::vector<float> right(left.size());
        for (std::int64_t at = 0; at < 8192; at += piece) {
            timeline.render(std::min<std::int64_t>(piece, 8192 - at), left.data() + at,
                            right.data() + at, 1);
        }
        return first_sound(left);
    };
    const std::int64_t attack = onset(0, 64);  // the sample's own lead-in
    ASSERT_GE(attack, 0);
    for (const std::int64_t frame : {1L, 63L, 64L, 100L, 1000L, 4097L}) {
        for (const std::int64_t piece : {64L, 256L, 441L, 1024L}) {
            const std::int64_t block_start = (frame + BLOCK - 1) / BLOCK * BLOCK;
            EXPECT_EQ(onset(frame, piece), block_start + attack)
                << "frame " << frame << ", pieces of " << piece;
        }
    }
}

// Two notes a beat apart sound a beat apart, to the block, not to the piece rendered: the
// second is where the stream with it first differs from the stream without it.
TEST_F(SynthTimelineTest, TheGapBetweenNotesIsKept) {
    const std::int64_t beat = 2756;  // 62.5 ms
    const auto stream = [&](bool second) {
        FluidSynthesizer synth(testing::installed_soundfont(), SampleLoading::on_demand);
        synth.send(0xC0, 115, 0);
        SynthTimeline timeline(synth);
        timeline.add({300, 0x90, 72, 127});
        if (second) {
            timeline.add({300 + beat, 0x90, 76, 127});
        }
        return render(timeline, 8192, 256);
    };
    const std::vector<float> one = stream(false);
    const std::vector<float> two = stream(true);
    const auto differs = std::mismatch(one.begin(), one.end(), two.begin());
    const std::int64_t gap = (differs.first - one.begin()) - first_sound(one);
    EXPECT_LT(std::abs(gap - beat), BLOCK) << gap;
}

// Events of one frame keep their order; a late event sounds at the next frame rendered.
TEST_F(SynthTimelineTest, EventsKeepTheirOrderAndALateOneSoundsNext) {
    SynthTimeline timeline(synth_);
    render(timeline, 512, 512);
    timeline.add({600, 0x90, 72, 127});
    timeline.add({600, 0x80, 72, 64});   // at once ended: the order matters
    timeline.add({100, 0x90, 60, 127});  // due already
    const std::vector<float> left = render(timeline, 2048, 128);
    const std::int64_t onset = first_sound(left);
    EXPECT_GE(onset, 0);
    EXPECT_LT(onset, BLOCK + 16);
    EXPECT_EQ(timeline.pending(), 0U);
}

// The notes not struck yet can be dropped, as Stop does: they never sound.
TEST_F(SynthTimelineTest, DroppedNotesNeverSound) {
    SynthTimeline timeline(synth_);
    timeline.add({1000, 0x90, 72, 127});
    timeline.add({2000, 0x90, 74, 127});
    render(timeline, 500, 250);
    EXPECT_EQ(timeline.drop_pending_notes(), 2U);
    EXPECT_EQ(first_sound(render(timeline, 4000, 250)), -1);
}

// A release due after a drop still comes, and at once: the note it ends stops sounding.
TEST_F(SynthTimelineTest, ADropKeepsTheReleasesAndAppliesThemAtOnce) {
    SynthTimeline timeline(synth_);
    timeline.add({0, 0x90, 72, 127});
    timeline.add({40000, 0x80, 72, 64});
    timeline.add({40000, 0xB0, 120, 0});  // All Sound Off: the voice ends at once
    render(timeline, 4410, 441);
    ASSERT_GT(fluid_synth_get_active_voice_count(synth_.synth()), 0);
    EXPECT_EQ(timeline.drop_pending_notes(), 0U);
    EXPECT_EQ(timeline.pending(), 2U);
    render(timeline, 441, 441);
    EXPECT_EQ(timeline.pending(), 0U);
    EXPECT_EQ(fluid_synth_get_active_voice_count(synth_.synth()), 0);
}

}  // namespace
}  // namespace sorvane::midi
