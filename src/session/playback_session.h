#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "performance/performance_run.h"
#include "performance/position_mailbox.h"
#include "performance/practice_options.h"
#include "performance/run_conductor.h"
#include "session/piece_survey.h"
#include "session/play_state.h"
#include "session/run_request.h"
#include "session/session_host.h"

namespace sorvane::xlsx {
class Worksheet;
}

// The playback session: the runs of the program, the playing flags and what Play (pause,
// resume) and Stop do to them. Windows come and go; the session stays and tells whoever
// listens what happened.
namespace sorvane::session {

class PlaybackSession : public QObject {
    Q_OBJECT

  public:
    // Gives the run that Play starts, or nothing when there is none to start (the reason,
    // if any, is already logged).
    using PrepareRun = std::function<std::optional<RunRequest>()>;

    // Idle, with no run started yet. `host` must outlive the session.
    explicit PlaybackSession(SessionHost& host, QObject* parent = nullptr);
    // Stops every run and waits until their workers are done.
    ~PlaybackSession() override;

    // UI thread only, the final reset of a run included.
    bool is_playing() const { return is_playing_; }
    bool is_paused() const { return is_paused_; }
    PlayState state() const { return play_state(is_playing_, is_paused_); }

    // `toggle_play`: idle starts the run that `prepare` gives, after logging the Play line;
    // playing pauses, paused resumes (`prepare` is then not called). Gives the number of
    // the run it started, or 0.
    std::uint64_t toggle_play(const PrepareRun& prepare);

    // `stop_playback`: stops the run under way, in any state, and returns to idle.
    void stop();

    // Panic: silences the output, whatever a run or a device left sounding (`send_panic`);
    // any state, the run under way goes on. A failure is logged as "Error: " and the reason.
    void panic();
    // The voices muted from now on: in the run under way from its next step, and in every
    // run started later.
    void set_muted_voices(performance::VoiceMask voices);
    performance::VoiceMask muted_voices() const { return muted_voices_; }
    // The speed ratio of the run under way from its next step; nothing while idle (the next
    // run takes the speed of its settings).
    void change_speed(double factor);
    // The speed ratio the run under way plays at; nothing while idle.
    std::optional<double> speed_in_force() const;

    // A loaded workbook was read again: a run under way keeps the version it started with,
    // and the log says so.
    void workbook_reread();

    // The program's language has switched: emits `language_changed`.
    void language_switched();

    // `log`: the program's log, which runs write to. Any thread; an "Error: " line is also
    // given to `error_logged`.
    void log(std::string_view message);
    // The row map a run would take now.
    std::shared_ptr<const score::RowMap> row_map() const { return host_.config_offsets(); }

    // The runs: each has its own stop and pause signals; Stop, Pause and Resume reach the
    // run started last.
    performance::RunConductor& conductor() { return conductor_; }

    // `piece` is the one chosen to play next (none: nothing chosen). It is shown, with its
    // length, while no run is under way; a run shows its own piece until it is over.
    void choose_piece(std::optional<RunRequest> piece);
    // The piece shown: the run's while one is under way, else the chosen one.
    const PieceSummary& piece() const { return survey_.summary(); }
    // The newest position of the run under way or last ended; none before its first step.
    const std::optional<performance::RunPosition>& last_position() const { return last_position_; }

  signals:
    // The playing flags now say `state`. `ended_run` is the run whose final reset made the
    // change, or 0 when Play, Pause, Resume or Stop made it.
    void state_changed(sorvane::session::PlayState state, std::uint64_t ended_run);
    // The interface texts are now in the other language.
    void language_changed();
    // Where the run under way is, at most about 30 times a second, and once more when it
    // has ended.
    void position_changed(const sorvane::performance::RunPosition& position);
    // The piece shown, or its length, changed.
    void piece_changed();
    // An "Error: " line went to the log: a refusal of Play, a failed export, a failed run.
    // Emitted on the thread that logged it; a window takes it on its own thread.
    void error_logged(const QString& line);

  private:
    std::uint64_t play(RunRequest request);
    std::uint64_t start_run(RunRequest request);
    void pause();
    void resume();
    // Applies only while `run` is the latest: a final reset touches only its own run.
    void final_reset(std::uint64_t run);
    void set_state(bool is_playing, bool is_paused, std::uint64_t ended_run = 0);
    void pass_on_position();

    SessionHost& host_;
    performance::VoiceMask muted_voices_ = 0;
    // What the run started last follows while it plays; shared with its worker.
    std::shared_ptr<performance::LiveControls> live_;
    bool is_playing_ = false;
    bool is_paused_ = false;
    // Runs leave their newest position here; the timer passes it on to the windows.
    performance::PositionMailbox positions_;
    QTimer position_timer_;
    std::optional<performance::RunPosition> last_position_;
    std::optional<RunRequest> chosen_;
    PieceSurvey survey_;
    // Last, so that it goes first: its runs end while the session they report to is there.
    performance::RunConductor conductor_;
};

}  // namespace sorvane::session
