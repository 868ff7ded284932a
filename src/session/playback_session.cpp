#include "session/playback_session.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "diagnostics/failure_report.h"
#include "midi/panic.h"
#include "performance/clock.h"
#include "performance/run_host.h"
#include "texts/interface_texts.h"
#include "xlsx/worksheet.h"

namespace sorvane::session {

namespace {

// Displays follow a run at about 30 updates a second, however short its steps.
constexpr auto POSITION_INTERVAL = std::chrono::milliseconds(33);

// A run writes to the program's log, in the language in force as each line is written,
// leaves its newest position for the session's timer, and reports a failure on standard
// error.
class AppRunHost final : public performance::RunHost {
  public:
    AppRunHost(PlaybackSession& session, SessionHost& app, performance::PositionMailbox& positions)
        : session_(session), app_(app), positions_(positions) {}
    void log(std::string line) override { session_.log(line); }
    std::string text(std::string_view key) override { return app_.t(key); }
    void position(const performance::RunPosition& where) override { positions_.post(where); }
    void report_failure(std::string_view reason, std::string_view where) override {
        diagnostics::write_failure_report(reason, where);
    }

  private:
    PlaybackSession& session_;
    SessionHost& app_;
    performance::PositionMailbox& positions_;
};

}  // namespace

PlaybackSession::PlaybackSession(SessionHost& host, QObject* parent)
    : QObject(parent), host_(host) {
    position_timer_.setInterval(POSITION_INTERVAL);
    connect(&position_timer_, &QTimer::timeout, this, &PlaybackSession::pass_on_position);
    connect(&survey_, &PieceSurvey::changed, this, &PlaybackSession::piece_changed);
}

PlaybackSession::~PlaybackSession() = default;

void PlaybackSession::log(std::string_view message) {
    host_.log(message);
    if (message.starts_with("Error: ")) {
        emit error_logged(
            QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    }
}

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
    host_.prepare_output();
    host_.log(host_.t("play_btn_play") + ": " + request.sheet_name);
    // Muted voices write no step lines: the log says that they are silent, not absent.
    if (muted_voices_ != 0) {
        host_.log(texts::fill(host_.t("msg_muted_voices"),
                              {performance::voice_list_text(muted_voices_)}));
    }
    last_position_.reset();
    survey_.show(request, host_.config_offsets());
    // The run's live controls are in place before the state is shown, so that the window
    // shows this run's speed, not the last one's.
    live_ =
        std::make_shared<performance::LiveControls>(request.settings.speed_factor, muted_voices_);
    request.settings.practice.live = live_;
    set_state(true, false);
    return start_run(std::move(request));
}

std::uint64_t PlaybackSession::start_run(RunRequest request) {
    // The body holds the sheet, and with it its workbook, until the run is over.
    auto body = [this, ws = std::move(request.ws),
                 settings = std::move(request.settings)](performance::RunControl& control) {
        host_.wait_for_output();
        const auto row_map = host_.config_offsets();
        AppRunHost host(*this, host_, positions_);
        const auto clock = host_.make_clock();
        midi::MidiOutput& midi_out = host_.midi_out();
        performance::RunEnvironment environment{host, midi_out, *clock, control,
                                                midi_out.is_open()};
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
        log(std::string("Error: ") + failure.what());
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

void PlaybackSession::workbook_reread() {
    if (state() != PlayState::idle) {
        host_.log(host_.t("msg_reload_next_play"));
    }
}

void PlaybackSession::panic() {
    try {
        midi::send_panic(host_.midi_out());
    } catch (const std::exception& failure) {
        log(std::string("Error: ") + failure.what());
        return;
    }
    // A press that changes nothing audible still says that it reached the output.
    const std::string output = host_.output_name();
    host_.log(output.empty() ? host_.t("msg_panic_no_output")
                             : texts::fill(host_.t("msg_panic_sent"), {output}));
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
    // The timer wakes the UI thread only while a run is under way.
    if (is_playing_) {
        position_timer_.start();
    } else {
        position_timer_.stop();
        pass_on_position();
        survey_.show(chosen_, host_.config_offsets());
    }
    emit state_changed(state(), ended_run);
}

void PlaybackSession::pass_on_position() {
    if (const auto newest = positions_.take()) {
        last_position_ = newest;
        emit position_changed(*newest);
    }
}

void PlaybackSession::choose_piece(std::optional<RunRequest> piece) {
    chosen_ = std::move(piece);
    if (!is_playing_) {
        survey_.show(chosen_, host_.config_offsets());
    }
}

void PlaybackSession::set_muted_voices(performance::VoiceMask voices) {
    muted_voices_ = voices;
    if (live_) {
        live_->set_muted(voices);
    }
}

void PlaybackSession::change_speed(double factor) {
    if (live_ && is_playing_) {
        live_->set_speed_factor(factor);
    }
}

std::optional<double> PlaybackSession::speed_in_force() const {
    if (!live_ || !is_playing_) {
        return std::nullopt;
    }
    return live_->speed_factor();
}

void PlaybackSession::language_switched() {
    emit language_changed();
}

}  // namespace sorvane::session
