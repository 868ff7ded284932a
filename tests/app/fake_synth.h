#pragma once

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/output_backend.h"

// A built-in synthesizer for tests: one output, "synth", whose opening gives a port that
// records what it is sent, fails with a scripted reason, or waits until it is let go.
namespace sorvane::app::test {

struct FakeSynthState {
    std::mutex mutex;
    std::condition_variable changed;
    bool listed = true;   // whether the back end offers its output
    std::string failure;  // when not empty, `open` throws it
    bool hold = false;    // `open` waits while this is set
    int opens = 0;
    std::string lost;  // when not empty, the open output has lost its sound server
    std::vector<std::array<int, 3>> written;

    void let_go() {
        std::lock_guard lock(mutex);
        hold = false;
        changed.notify_all();
    }
    std::vector<std::array<int, 3>> messages() {
        std::lock_guard lock(mutex);
        return written;
    }
};

class FakeSynthPort final : public midi::MidiPort {
  public:
    explicit FakeSynthPort(std::shared_ptr<FakeSynthState> state) : state_(std::move(state)) {}
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        std::lock_guard lock(state_->mutex);
        state_->written.push_back({status, data1, data2});
    }
    void close() noexcept override {}

  private:
    std::shared_ptr<FakeSynthState> state_;
};

class FakeSynth final : public midi::OutputBackend {
  public:
    explicit FakeSynth(std::shared_ptr<FakeSynthState> state) : state_(std::move(state)) {}

    std::vector<midi::OutputInfo> list_outputs() const override {
        std::lock_guard lock(state_->mutex);
        return state_->listed ? std::vector<midi::OutputInfo>{{"synth", "Fake synthesizer"}}
                              : std::vector<midi::OutputInfo>{};
    }

    std::unique_ptr<midi::MidiPort> open(const std::string& id) override {
        std::unique_lock lock(state_->mutex);
        ++state_->opens;
        state_->changed.wait(lock, [this] { return !state_->hold; });
        if (id != "synth") {
            throw std::runtime_error("no output " + id);
        }
        if (!state_->failure.empty()) {
            throw std::runtime_error(state_->failure);
        }
        state_->lost.clear();
        return std::make_unique<FakeSynthPort>(state_);
    }

    std::optional<std::string> lost() const override {
        std::lock_guard lock(state_->mutex);
        return state_->lost.empty() ? std::nullopt : std::optional<std::string>(state_->lost);
    }

  private:
    std::shared_ptr<FakeSynthState> state_;
};

}  // namespace sorvane::app::test
