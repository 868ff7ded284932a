/*
 * Checks that a panic releases the notes an output still has sounding and then sends two channel
 * mode messages. A recording port stands in for the device and writes into a vector owned by the
 * test, which stays readable after the port has moved into the output. Clearing that vector just
 * before send_panic leaves only the panic's own messages to compare.
 */
#include "midi/panic.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace sorvane::midi {
namespace {

using Bytes = std::array<int, 3>;

// Records every message; throws instead for the status bytes in `failing`.
class RecordingPort : public MidiPort {
  public:
    // The vector is kept by reference, so it must outlive the port; the tests declare it before
    // the output for that reason.
    RecordingPort(std::vector<Bytes>& written, std::vector<int> failing = {})
        : written_(written), failing_(std::move(failing)) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        for (const int refused : failing_) {
            if (refused == status) {
                throw std::runtime_error("refused");
            }
        }
        written_.push_back({status, data1, data2});
    }
    void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        write_short(status, data1, data2);
        // Reached only if write_short did not throw, so a refused message is not counted.
        ++at_once;
    }
    void close() noexcept override {}

    int at_once = 0;  // of the messages written

  private:
    std::vector<Bytes>& written_;
    std::vector<int> failing_;
};

TEST(Panic, ReleasesTheSoundingNotesThenSendsBothChannelModeMessages) {
    std::vector<Bytes> written;
    MidiOutput midi_out;
    auto recording = std::make_unique<RecordingPort>(written);
    // Taken before the move, and valid only while midi_out keeps the port.
    const RecordingPort* port = recording.get();
    midi_out.publish(std::move(recording));
    midi_out.note_on(72, 80);
    midi_out.note_on(60, 80);
    midi_out.note_on(64, 80);
    midi_out.note_off(64, 64);
    written.clear();
    send_panic(midi_out);
    // Note 64 was already released, so it gets no second note-off. The others come out in pitch
    // order, 60 before 72, not in the order played.
    EXPECT_EQ(written,
              (std::vector<Bytes>{{0x80, 60, 64}, {0x80, 72, 64}, {0xB0, 123, 0}, {0xB0, 120, 0}}));
    EXPECT_EQ(port->at_once, 4);  // ahead of whatever the output still holds back
    EXPECT_TRUE(midi_out.sounding_notes().empty());
}

TEST(Panic, AFailedNoteOffStillLetsTheControllersGo) {
    std::vector<Bytes> written;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(written, std::vector<int>{0x80}));
    midi_out.note_on(60, 80);
    written.clear();
    // The refusal still reaches the caller, but only after both controller messages have been
    // written.
    EXPECT_THROW(send_panic(midi_out), std::runtime_error);
    EXPECT_EQ(written, (std::vector<Bytes>{{0xB0, 123, 0}, {0xB0, 120, 0}}));
}

TEST(Panic, SendsNothingWithoutAPort) {
    MidiOutput midi_out;
    EXPECT_NO_THROW(send_panic(midi_out));
}

}  // namespace
}  // namespace sorvane::midi
