#include "session/playback_session.h"

#include <cstdio>
#include <system_error>

#include "performance/clock.h"
#include "performance/run_host.h"
#include "xlsx/worksheet.h"

namespace sorvane::session {

namespace {

// A run writes to the program's log, in the language in force as each line is written.
// Its position hook is where the session's position_changed is to be emitted, queued to
// the UI thread.
class AppRunHost final : public performance::RunHost {
  public:
    explicit AppRunHost(SessionHost& app) : app_(app) {}
    void log(std::string line) override { app_.log(line); }
    std::string text(std::string_view key) override { return app_.t(key); }

  private:
    SessionHost& app_;
};

}  // namespace

PlaybackSession::PlaybackSession(SessionHost& host, QObject* parent)
    : QObject(parent), host_(host) {}

PlaybackSession::~PlaybackSession() = default;

std::uint64_t PlaybackSession::toggle_play(const PrepareRun& prepare) {
    switch (state()) {
        case PlayState::idle:
            if (auto request = prepare()) {
                return play(std::move(*request));
            }
            return 0;
        case PlayState::playing:
            pause();
            return 0;
        case PlayState::paused:
            resume();
            return 0;
    }
    return 0;
}

std::uint64_t PlaybackSession::play(RunRequest request) {
    host_.log(host_.t("play_btn_play") + ": " + request.sheet_name);
    set_state(true, false);
    return start_run(std::move(request));
}

std::uint64_t PlaybackSession::start_run(RunRequest request) {
    // The body holds the sheet, and with it its workbook, until the run is over.
    auto body = [this, ws = std::move(request.ws),
                 settings = std::move(request.settings)](performance::RunControl& control) {
        const auto row_map = host_.config_offsets();
        AppRunHost host(host_);
        performance::SteadyClock clock;
        performance::RunEnvironment environment{host, host_.midi_out(), clock, control};
        performance::execute_logic(*ws, *row_map, settings, environment);
    };
    // The reset queues behind the run's last line, so it comes after the end message.
    auto finished = [this](std::uint64_t run) {
        host_.post_action([this, run] { final_reset(run); });
    };
    try {
        return conductor_.start(std::move(body), std::move(finished));
    } catch (const std::system_error& failure) {
        // No worker could be made (the system is out of threads): the run never begins.
        std::fprintf(stderr, "Error: %s\n", failure.what());
        host_.log(std::string("Error: ") + failure.what());
        set_state(false, false);
        return 0;
    }
}

void PlaybackSession::pause() {
    conductor_.pause();
    set_state(true, true);
}

void PlaybackSession::resume() {
    is_paused_ = false;
    conductor_.resume();
    set_state(true, false);
}

void PlaybackSession::stop() {
    conductor_.stop();
    set_state(false, false);
}

void PlaybackSession::final_reset(std::uint64_t run) {
    // A later run owns the flags now.
    if (run != conductor_.latest_run()) {
        return;
    }
    set_state(false, false, run);
}

void PlaybackSession::set_state(bool is_playing, bool is_paused, std::uint64_t ended_run) {
    is_playing_ = is_playing;
    is_paused_ = is_paused;
    emit state_changed(state(), ended_run);
}

void PlaybackSession::language_switched() {
    emit language_changed();
}

}  // namespace sorvane::session
