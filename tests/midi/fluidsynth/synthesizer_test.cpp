/*
 * Sends raw MIDI messages to a synthesizer built on FluidSynth and asks FluidSynth itself what
 * came of them: voices, program, controller and pitch bend. The tests of the fixture share one
 * synthesizer, reset before each, so none depends on what an earlier one played. Where voices are
 * counted after a change, a short block is rendered between the messages and the query. The last
 * test stands outside the fixture and builds its own synthesizer from a cut SoundFont.
 */
#include "midi/fluidsynth/synthesizer.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "soundfont_for_tests.h"

namespace sorvane::midi {
namespace {

struct Message {
    std::uint8_t status, data1, data2;
};
using Key = std::pair<int, int>;  // channel, key

// Shares one synthesizer: loading the SoundFont takes the longest by far.
class FluidSynthesizerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        synthesizer_ = std::make_unique<FluidSynthesizer>(testing::installed_soundfont(),
                                                          SampleLoading::on_demand);
    }
    // Without this the static pointer would keep the synthesizer until the program's static
    // objects are destroyed.
    static void TearDownTestSuite() { synthesizer_.reset(); }
    void SetUp() override { fluid_synth_system_reset(synth()); }

    static fluid_synth_t* synth() { return synthesizer_->synth(); }

    static void send(const std::vector<Message>& messages) {
        for (const auto& message : messages) {
            synthesizer_->send(message.status, message.data1, message.data2);
        }
    }

    // The keys held down once the synthesizer has rendered what it was told: voices
    // started and not yet released.
    static std::set<Key> held_keys() {
        // 64 stereo frames, interleaved: the left samples start at offset 0 and the right ones at
        // offset 1, each two floats apart.
        std::array<float, 2 * 64> block{};
        fluid_synth_write_float(synth(), 64, block.data(), 0, 2, block.data(), 1, 2);
        std::array<fluid_voice_t*, 64> voices{};
        // The ID -1 asks for voices of any ID. The array starts out null, so slots left unfilled
        // are skipped below.
        fluid_synth_get_voicelist(synth(), voices.data(), voices.size(), -1);
        std::set<Key> held;
        for (fluid_voice_t* voice : voices) {
            // A voice fading after its Note Off is still listed but no longer on. The set counts a
            // key once even if several voices play it.
            if (voice != nullptr && fluid_voice_is_on(voice)) {
                held.emplace(fluid_voice_get_channel(voice), fluid_voice_get_key(voice));
            }
        }
        return held;
    }

    // Static, because the suite is set up before any fixture object exists and each test gets a
    // new one.
    static std::unique_ptr<FluidSynthesizer> synthesizer_;
};

std::unique_ptr<FluidSynthesizer> FluidSynthesizerTest::synthesizer_;

TEST_F(FluidSynthesizerTest, NoteMessagesStartAndReleaseKeysOnTheirChannel) {
    const struct {
        const char* name;
        std::vector<Message> messages;
        std::set<Key> held;
    } cases[] = {
        {"note on", {{0x90, 60, 80}}, {{0, 60}}},
        {"note off", {{0x90, 60, 80}, {0x80, 60, 64}}, {}},
        {"velocity 0 is a note off", {{0x90, 60, 80}, {0x90, 60, 0}}, {}},
        {"each on its channel",
         {{0x90, 60, 80}, {0x93, 64, 80}, {0x83, 60, 0}},
         {{0, 60}, {3, 64}}},
        {"all notes off", {{0x90, 60, 80}, {0x90, 64, 80}, {0xB0, 123, 0}}, {}},
        {"all sound off", {{0x90, 60, 80}, {0xB0, 120, 0}}, {}},
        {"a system message changes nothing", {{0x90, 60, 80}, {0xF8, 0, 0}}, {{0, 60}}},
    };
    for (const auto& c : cases) {
        // `SetUp` runs once for the whole table, so without this reset the key held by "note on"
        // would still be held in the next case.
        fluid_synth_system_reset(synth());
        send(c.messages);
        EXPECT_EQ(held_keys(), c.held) << c.name;
    }
}

TEST_F(FluidSynthesizerTest, AllSoundOffSilencesReleasingVoicesToo) {
    send({{0x90, 60, 80}, {0x80, 60, 0}});
    // Makes sure a voice is still fading after the Note Off; otherwise the count of 0 at the end
    // would prove nothing.
    ASSERT_GT(fluid_synth_get_active_voice_count(synth()), 0);  // releasing
    send({{0xB0, 120, 0}});
    std::array<float, 2 * 128> block{};
    fluid_synth_write_float(synth(), 128, block.data(), 0, 2, block.data(), 1, 2);
    EXPECT_EQ(fluid_synth_get_active_voice_count(synth()), 0);
}

TEST_F(FluidSynthesizerTest, ProgramControllerAndPitchBendReachTheirChannel) {
    send({{0xC2, 40, 0}, {0xB2, 7, 90}, {0xE2, 0x05, 0x60}});
    int soundfont = 0, bank = 0, program = 0, volume = 0, bend = 0;
    fluid_synth_get_program(synth(), 2, &soundfont, &bank, &program);
    fluid_synth_get_cc(synth(), 2, 7, &volume);
    fluid_synth_get_pitch_bend(synth(), 2, &bend);
    EXPECT_EQ(program, 40);
    EXPECT_EQ(volume, 90);
    // The data bytes are the low and high 7 bits of one 14-bit value: 5 + 96 * 128 = 12293, above
    // the centre of 8192.
    EXPECT_EQ(bend, 0x05 | (0x60 << 7));
    fluid_synth_get_program(synth(), 0, &soundfont, &bank, &program);
    EXPECT_EQ(program, 0) << "other channels keep theirs";
}

// FluidSynth's errors are in the reason. libinstpatch, which FluidSynth tries after its own
// loader, asserts about a cut file through GLib's log: that stays off standard error.
TEST(FluidSynthesizer, ABrokenSoundFontIsNamedInTheReasonWithFluidSynthsOwn) {
    const auto path = std::filesystem::temp_directory_path() / "sorvane_broken_soundfont.sf2";
    {
        // Keeps the first 3,000,000 bytes of a real SoundFont. The unnamed output stream closes at
        // the end of its statement, so the bytes are written out before the load begins.
        std::ifstream whole(testing::installed_soundfont(), std::ios::binary);
        std::string start(3'000'000, '\0');
        whole.read(start.data(), static_cast<std::streamsize>(start.size()));
        std::ofstream(path, std::ios::binary) << start;
    }
    ::testing::internal::CaptureStderr();
    try {
        FluidSynthesizer synthesizer(path, SampleLoading::on_demand);
        ADD_FAILURE() << "a text file loaded as a SoundFont";
    } catch (const std::runtime_error& failure) {
        const std::string reason = failure.what();
        EXPECT_NE(reason.find(path.string()), std::string::npos) << reason;
        EXPECT_NE(reason.find("could not be loaded: "), std::string::npos)
            << "with FluidSynth's own reason: " << reason;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sorvane::midi
