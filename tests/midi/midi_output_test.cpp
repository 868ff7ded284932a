/*
 * Checks `MidiOutput` through ports that note what reaches them in a `Journal` owned by the test.
 * A test hands over a port, sends messages and compares the journal with what should have arrived.
 * Each journal is declared before the output, so it outlives the ports that refer to it. For the
 * tests with threads the journal is also a gate: it holds a send inside the port while another
 * thread closes or replaces it, and the order of events shows who waited.
 */
#include "midi/midi_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::midi {
namespace {

using Bytes = std::array<int, 3>;

// Records what reaches the port, and can hold a send open until it is released.
struct Journal {
    // Guards the fields below while several threads are at work; the tests compare them without it
    // once those threads have been joined.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<Bytes> written;
    // The two halves of a handshake: the test sets this one to stop a send, and the port sets
    // `inside_send` to say that it has got there.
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
    explicit RecordingPort(Journal& journal, bool discards = false)
        : journal_(journal), discards_(discards) {}

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        std::unique_lock lock(journal_.mutex);
        journal_.events.push_back("send begins");
        journal_.inside_send = true;
        journal_.changed.notify_all();
        // The wait gives up the mutex, so a close that did not wait for the send could still
        // record itself between "send begins" and "send ends". With no hold set, it returns at
        // once.
        journal_.changed.wait(lock, [this] { return !journal_.hold_sends; });
        journal_.written.push_back({status, data1, data2});
        journal_.events.push_back("send ends");
        journal_.inside_send = false;
    }

    void close() noexcept override { journal_.add("close"); }
    bool discards() const override { return discards_; }

  private:
    Journal& journal_;
    bool discards_;
};

// Runs `action` on another thread while a send is held inside the port of `journal`, then
// lets the send finish. The journal shows whether the action waited for the send.
void during_a_held_send(MidiOutput& midi_out, Journal& journal,
                        const std::function<void()>& action) {
    {
        // Set before the worker starts, or its send could run through the port unheld.
        std::lock_guard lock(journal.mutex);
        journal.hold_sends = true;
    }
    std::thread worker([&] { midi_out.note_on(60, 64); });
    {
        std::unique_lock lock(journal.mutex);
        // The action may start only once the send is inside the port; otherwise it could come
        // first and leave the worker without a port to send to.
        journal.changed.wait(lock, [&] { return journal.inside_send; });
    }
    // If this thread is slow to start, the action runs after the send and the order recorded is
    // the same: a delay can weaken the check but not fail it.
    std::thread other(action);
    // Give the action a chance to arrive while the send is held; the order is what counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard lock(journal.mutex);
        journal.hold_sends = false;
        journal.changed.notify_all();
    }
    // Both threads must end here, as the caller reads the journal without its mutex.
    worker.join();
    other.join();
}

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
    // Channel one is 0 in the low half of the status byte. Velocity 200 is cut to 127 and -5
    // raised to 0, and the unused second byte of a program change goes out as 0.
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
    // The refused port is closed at once, without having carried a message.
    EXPECT_EQ(second.events, std::vector<std::string>{"close"});
}

TEST(MidiOutput, CloseEndsSendingAndHappensOnce) {
    Journal journal;
    {
        // The inner scope destroys the output before the journal is compared, so a second close by
        // the destructor would show as a second entry.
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
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(journal));
    during_a_held_send(midi_out, journal, [&] { midi_out.close(); });
    EXPECT_EQ(journal.events, (std::vector<std::string>{"send begins", "send ends", "close"}));
}

TEST(MidiOutput, ReplaceWaitsForTheSendInProgressThenClosesTheOldPort) {
    Journal old_port;
    Journal new_port;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(old_port));
    during_a_held_send(midi_out, old_port,
                       [&] { midi_out.replace(std::make_unique<RecordingPort>(new_port)); });
    EXPECT_EQ(old_port.events, (std::vector<std::string>{"send begins", "send ends", "close"}));
    EXPECT_TRUE(midi_out.is_open());
    EXPECT_TRUE(midi_out.note_off(60, 64));
    // The held Note On finishes on the old port and the later Note Off goes to the new one. That
    // Note Off is sent although the new port never had the note started.
    EXPECT_EQ(old_port.written, (std::vector<Bytes>{{0x90, 60, 64}}));
    EXPECT_EQ(new_port.written, (std::vector<Bytes>{{0x80, 60, 64}}));
}

TEST(MidiOutput, ReplacingWithNothingEndsSendingUntilTheNextPort) {
    Journal first;
    Journal second;
    {
        MidiOutput midi_out;
        midi_out.publish(std::make_unique<RecordingPort>(first));
        midi_out.replace(nullptr);
        EXPECT_FALSE(midi_out.is_open());
        EXPECT_FALSE(midi_out.note_on(60, 64));
        midi_out.replace(std::make_unique<RecordingPort>(second));
        EXPECT_TRUE(midi_out.is_open());
        EXPECT_TRUE(midi_out.note_on(61, 64));
    }
    EXPECT_EQ(first.events, std::vector<std::string>{"close"});
    EXPECT_TRUE(first.written.empty());
    EXPECT_EQ(second.written, (std::vector<Bytes>{{0x90, 61, 64}}));
    // Nothing in the scope closed the second port explicitly: destroying the output did.
    EXPECT_EQ(second.events.back(), "close");
}

TEST(MidiOutput, ADiscardingPortTakesMessagesButLeavesTheOutputNotOpen) {
    Journal discarding;
    Journal device;
    MidiOutput midi_out;
    midi_out.replace(std::make_unique<RecordingPort>(discarding, true));
    // A send still returns true here, so its result does not tell whether a device is there;
    // `is_open` does.
    EXPECT_FALSE(midi_out.is_open());
    EXPECT_TRUE(midi_out.note_on(60, 64));
    EXPECT_EQ(discarding.written, (std::vector<Bytes>{{0x90, 60, 64}}));

    // A device found later takes the place of the discarding port.
    midi_out.publish(std::make_unique<RecordingPort>(device));
    // An ordinary port would have kept its place and had the newcomer closed, but a discarding one
    // gives way and is closed itself.
    EXPECT_TRUE(midi_out.is_open());
    EXPECT_EQ(discarding.events.back(), "close");
    midi_out.note_on(62, 64);
    EXPECT_EQ(device.written, (std::vector<Bytes>{{0x90, 62, 64}}));
}

// Throws on a Note Off of the notes in `failing`, and records every other message.
class FailingPort : public MidiPort {
  public:
    FailingPort(Journal& journal, std::vector<int> failing)
        : journal_(journal), failing_(std::move(failing)) {}

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        if (status == 0x80 &&
            std::find(failing_.begin(), failing_.end(), data1) != failing_.end()) {
            // Thrown before the message is recorded, so a refused release leaves no trace in
            // `written`. The note in the text tells which failure came out.
            throw std::runtime_error("cannot release " + std::to_string(data1));
        }
        journal_.written.push_back({status, data1, data2});
    }
    void close() noexcept override { journal_.add("close"); }

  private:
    Journal& journal_;
    std::vector<int> failing_;
};

TEST(MidiOutput, RemembersWhichNotesSound) {
    Journal journal;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<RecordingPort>(journal));
    midi_out.note_on(64, 80);
    midi_out.note_on(60, 80);
    midi_out.note_on(67, 80);
    midi_out.note_off(64, 64);
    midi_out.note_on(67, 0);  // velocity 0 is a release
    midi_out.note_on(200, 80);
    // The notes come in ascending order, not in the order struck. 64 and 67 have been released,
    // and 200 is remembered as 127, the note really sent.
    EXPECT_EQ(midi_out.sounding_notes(), (std::vector<int>{60, 127}));

    // A new port starts with no sounding notes, although 60 and 127 were never released on the old
    // one.
    midi_out.replace(std::make_unique<RecordingPort>(journal));
    EXPECT_TRUE(midi_out.sounding_notes().empty());
}

TEST(MidiOutput, ControlChangeGoesOutOnChannelOne) {
    Journal journal;
    MidiOutput midi_out;
    EXPECT_FALSE(midi_out.control_change(123, 0));
    midi_out.publish(std::make_unique<RecordingPort>(journal));
    EXPECT_TRUE(midi_out.control_change(120, 0));
    EXPECT_TRUE(midi_out.control_change(7, 300));
    EXPECT_EQ(journal.written, (std::vector<Bytes>{{0xB0, 120, 0}, {0xB0, 7, 127}}));
}

TEST(MidiOutput, ReleaseTriesEveryNoteThenThrowsTheFirstFailure) {
    Journal journal;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<FailingPort>(journal, std::vector<int>{60, 64}));
    for (const int note : {60, 62, 64, 65}) {
        midi_out.note_on(note, 90);
    }
    // Drops the four Note Ons, so that what is compared below is the releases alone.
    journal.written.clear();
    try {
        midi_out.release_sounding_notes();
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot release 60");
    }
    // The failure on 60 does not stop the release of 62 and 65, and the later one on 64 does not
    // replace it as the error thrown.
    EXPECT_EQ(journal.written, (std::vector<Bytes>{{0x80, 62, 64}, {0x80, 65, 64}}));
    // The notes whose release failed are forgotten too.
    EXPECT_TRUE(midi_out.sounding_notes().empty());
}

TEST(MidiOutput, ReleaseAndCloseSilencesTheNotesBeforeTheClose) {
    Journal journal;
    MidiOutput midi_out;
    midi_out.publish(std::make_unique<FailingPort>(journal, std::vector<int>{61}));
    midi_out.note_on(61, 90);
    midi_out.note_on(72, 90);
    // Unlike `release_sounding_notes`, this lets no exception out: 61 cannot be released, yet 72
    // still is and the port is closed.
    midi_out.release_and_close();
    EXPECT_FALSE(midi_out.is_open());
    EXPECT_EQ(journal.written,
              (std::vector<Bytes>{{0x90, 61, 90}, {0x90, 72, 90}, {0x80, 72, 64}}));
    // `FailingPort` records its messages in `written` only, so the close is the one event here.
    EXPECT_EQ(journal.events, std::vector<std::string>{"close"});
    EXPECT_FALSE(midi_out.note_on(60, 64));
}

}  // namespace
}  // namespace sorvane::midi
