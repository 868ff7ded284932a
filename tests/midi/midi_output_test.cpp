#include "midi/midi_output.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::midi {
namespace {

using Bytes = std::array<int, 3>;

// Records what reaches the port, and can hold a send open until it is released.
struct Journal {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<Bytes> written;
    bool hold_sends = false;
    bool inside_send = false;

    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        changed.notify_all();
    }
};

class RecordingPort : public MidiPort {
  public:
    explicit RecordingPort(Journal& journal) : journal_(journal) {}

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        std::unique_lock lock(journal_.mutex);
        journal_.events.push_back("send begins");
        journal_.inside_send = true;
        journal_.changed.notify_all();
        journal_.changed.wait(lock, [this] { return !journal_.hold_sends; });
        journal_.written.push_back({status, data1, data2});
        journal_.events.push_back("send ends");
        journal_.inside_send = false;
    }

    void close() noexcept override { journal_.add("close"); }

  private:
    Journal& journal_;
};

TEST(MidiOutput, SendsNothingWithoutAPort) {
    MidiOutput midi_out;
    EXPECT_FALSE(midi_out.is_open());
    EXPECT_FALSE(midi_out.note_on(60, 64));
    EXPECT_FALSE(midi_out.set_instrument(0));
}

TEST(MidiOutput, MessagesGoOutOnChannelOneWithDataBytesLimited) {
    Journal journal;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(journal));
    ASSERT_TRUE(midi_out.is_open());
    EXPECT_TRUE(midi_out.set_instrument(10));
    midi_out.note_on(59, 100);
    midi_out.note_on(60, 200);
    midi_out.note_on(61, -5);
    midi_out.note_off(59, 64);
    EXPECT_EQ(journal.written,
              (std::vector<Bytes>{
                  {0xC0, 10, 0}, {0x90, 59, 100}, {0x90, 60, 127}, {0x90, 61, 0}, {0x80, 59, 64}}));
}

TEST(MidiOutput, KeepsTheFirstPortAndClosesALaterOne) {
    Journal first;
    Journal second;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(first));
    midi_out.publish(std::make_unique<RecordingPort>(second));
    midi_out.note_on(60, 64);
    EXPECT_EQ(first.written.size(), 1u);
    EXPECT_EQ(second.events, std::vector<std::string>{"close"});
}

TEST(MidiOutput, CloseEndsSendingAndHappensOnce) {
    Journal journal;
    {
        MidiOutput midi_out;
        midi_out.publish(std::make_unique<RecordingPort>(journal));
        midi_out.close();
        EXPECT_FALSE(midi_out.is_open());
        EXPECT_FALSE(midi_out.note_off(60, 64));
    }
    EXPECT_EQ(journal.events, std::vector<std::string>{"close"});
}

TEST(MidiOutput, CloseWaitsForTheSendInProgress) {
    Journal journal;
    journal.hold_sends = true;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(journal));
    std::thread worker([&] { midi_out.note_on(60, 64); });
    {
        std::unique_lock lock(journal.mutex);
        journal.changed.wait(lock, [&] { return journal.inside_send; });
    }
    std::thread closer([&] { midi_out.close(); });
    // Give the close a chance to arrive while the send is held; the order is what counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard lock(journal.mutex);
        journal.hold_sends = false;
        journal.changed.notify_all();
    }
    worker.join();
    closer.join();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"send begins", "send ends", "close"}));
}

}  // namespace
}  // namespace sorvane::midi
