#include "session/playback_session.h"

#include <QCoreApplication>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "midi/instruments.h"
#include "performance/performance_length.h"
#include "performance/piece_notes.h"
#include "performance/run_control.h"
#include "score/row_map_file.h"
#include "xlsx/workbook.h"

namespace sorvane::session {

namespace {

// A port that takes every message and drops it: with it open, runs keep time.
class SilentPort final : public midi::MidiPort {
  public:
    void write_short(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void close() noexcept override {}
};

// The time of a test's runs: it stands still until the test lets it pass, so that a run
// is where the test wants it, without waiting in real time. Every run's clock starts at 0.
class HeldTime {
  public:
    using Duration = performance::Clock::Duration;

    void let_pass_to(std::chrono::duration<double> seconds) {
        allowed_ns_ = std::chrono::duration_cast<Duration>(seconds).count();
    }
    void let_run_free() { allowed_ns_ = Duration::max().count(); }
    Duration allowed() const { return Duration(allowed_ns_.load()); }

  private:
    std::atomic<Duration::rep> allowed_ns_{0};
};

class HeldClock final : public performance::Clock {
  public:
    explicit HeldClock(const HeldTime& time) : time_(time) {}

    Duration now() override { return now_; }
    // Jumps to the deadline once the test lets time pass that far; a stop ends the wait.
    bool wait_until(Duration deadline, performance::RunControl& control) override {
        while (time_.allowed() < deadline) {
            if (!control.wait_until(std::chrono::steady_clock::now() + POLL)) {
                return false;
            }
        }
        now_ = std::max(now_, deadline);
        return !control.stop_requested();
    }
    void sleep_for(Duration duration) override { now_ += duration; }

  private:
    static constexpr auto POLL = std::chrono::milliseconds(1);
    const HeldTime& time_;
    Duration now_{0};  // the run's worker alone reads and moves it
};

// The program around the session: texts are their keys, lines are kept, runs keep the
// test's time, and actions run queued on the UI thread, after the lines logged before them.
class FakeHost final : public SessionHost {
  public:
    FakeHost() {
        auto reading = score::read_row_map_file(SORVANE_EXAMPLES_DIR "/sorvane.conf");
        row_map_.replace(std::move(reading.maps));
        output_.publish(std::make_unique<SilentPort>());
    }

    void log(std::string_view message) override {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(message);
    }
    std::string t(std::string_view key) const override { return std::string(key); }
    midi::MidiOutput& midi_out() override { return output_; }
    std::unique_ptr<performance::Clock> make_clock() override {
        return std::make_unique<HeldClock>(time);
    }
    std::shared_ptr<const score::RowMap> config_offsets() const override {
        return row_map_.snapshot();
    }
    void post_action(std::function<void()> action) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, action = std::move(action)] {
                action();
                ++actions_run_;
            },
            Qt::QueuedConnection);
    }

    int count(const std::string& line) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
    }
    int actions_run() const { return actions_run_.load(); }

    HeldTime time;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    midi::MidiOutput output_;
    score::RowMapStore row_map_;
    std::atomic<int> actions_run_{0};
};

using Change = std::pair<PlayState, std::uint64_t>;

}  // namespace

class PlaybackSessionTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<PlaybackSession> session_;
    std::vector<Change> changes_;
    int prepared_ = 0;

    // Play's preparation: the sample tune, counted each time it is asked for.
    PlaybackSession::PrepareRun sample_tune() {
        return [this]() -> std::optional<RunRequest> {
            ++prepared_;
            auto wb = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
            performance::RunSettings settings;
            settings.inst_name = midi::inst_data("en").front();
            return RunRequest{wb->sheet("Ode to Joy"), "Ode to Joy", settings};
        };
    }

    // The sample tune at `speed`, as the window chooses it.
    static RunRequest sample_at(double speed) {
        static const auto wb = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
        performance::RunSettings settings;
        settings.speed_factor = speed;
        settings.inst_name = midi::inst_data("en").front();
        return RunRequest{wb->sheet("Ode to Joy"), "Ode to Joy", settings};
    }

    // The length a run of `request` would have, measured here on the test's thread.
    performance::PerformanceLength length_of(const RunRequest& request) const {
        performance::RunControl control;
        return performance::measure_performance(*request.ws, *host_->config_offsets(),
                                                request.settings, control);
    }

    void expect_flags(bool playing, bool paused) {
        QCOMPARE(session_->is_playing(), playing);
        QCOMPARE(session_->is_paused(), paused);
    }

  private slots:
    void init() {
        host_ = std::make_unique<FakeHost>();
        session_ = std::make_unique<PlaybackSession>(*host_);
        changes_.clear();
        prepared_ = 0;
        connect(session_.get(), &PlaybackSession::state_changed, this,
                [this](PlayState state, std::uint64_t ended_run) {
                    changes_.emplace_back(state, ended_run);
                });
    }

    void cleanup() {
        session_.reset();  // waits for the runs
        QCoreApplication::processEvents();
        host_.reset();
    }

    void playPauseResumeStopWalkTheStates() {
        expect_flags(false, false);
        QCOMPARE(session_->toggle_play(sample_tune()), std::uint64_t{1});
        expect_flags(true, false);
        QCOMPARE(session_->toggle_play(sample_tune()), std::uint64_t{0});
        expect_flags(true, true);
        QCOMPARE(session_->toggle_play(sample_tune()), std::uint64_t{0});
        expect_flags(true, false);
        session_->stop();
        expect_flags(false, false);
        QCOMPARE(prepared_, 1);  // only idle asks for a run
        QCOMPARE(host_->count("play_btn_play: Ode to Joy"), 1);
        const std::vector<Change> pressed{{PlayState::playing, 0},
                                          {PlayState::paused, 0},
                                          {PlayState::playing, 0},
                                          {PlayState::idle, 0}};
        QCOMPARE(changes_, pressed);

        // The run's own final reset comes after its end message, and names the run.
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);
        QCOMPARE(host_->count("msg_play_end"), 1);
        QCOMPARE(changes_.back(), (Change{PlayState::idle, 1}));
        expect_flags(false, false);
    }

    // Left alone, a run plays the tune through, ends with its line, and the session goes
    // back to idle with that run's final reset.
    void aRunPlayedToItsEndResetsTheSession() {
        host_->time.let_run_free();
        QCOMPARE(session_->toggle_play(sample_tune()), std::uint64_t{1});
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);
        QCOMPARE(host_->count("msg_play_end"), 1);
        QCOMPARE(changes_.back(), (Change{PlayState::idle, 1}));
        expect_flags(false, false);
        QVERIFY(session_->last_position().has_value());
        QCOMPARE(session_->last_position()->measure, std::int64_t{16});
    }

    void speedAndMutesReachTheRunUnderWay() {
        session_->set_muted_voices(performance::LEFT_HAND_VOICES);
        session_->change_speed(2.0);  // idle: the next run takes its settings' speed
        QCOMPARE(session_->speed_in_force(), std::nullopt);
        host_->time.let_pass_to(std::chrono::milliseconds(10));  // into the first step
        session_->toggle_play(sample_tune());
        QCOMPARE(session_->speed_in_force(), std::optional<double>(1.0));
        QTRY_COMPARE_WITH_TIMEOUT(host_->count("[1:1] R_1:F#4"), 1, 20000);  // no left hand
        session_->change_speed(1.5);
        QCOMPARE(session_->speed_in_force(), std::optional<double>(1.5));
        session_->stop();
        QCOMPARE(session_->speed_in_force(), std::nullopt);
        QCOMPARE(session_->muted_voices(), performance::LEFT_HAND_VOICES);
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);
    }

    void playWithNothingToPlayStaysIdle() {
        QCOMPARE(session_->toggle_play([] { return std::optional<RunRequest>(); }),
                 std::uint64_t{0});
        expect_flags(false, false);
        QVERIFY(changes_.empty());
        QCOMPARE(host_->count("play_btn_play: Ode to Joy"), 0);
        QCOMPARE(session_->conductor().latest_run(), std::uint64_t{0});
    }

    void finalResetOfAnEarlierRunLeavesTheLaterRunAlone() {
        session_->toggle_play(sample_tune());
        session_->stop();
        QCOMPARE(session_->toggle_play(sample_tune()), std::uint64_t{2});
        session_->toggle_play(sample_tune());  // the second run holds, paused
        const auto before = changes_;

        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);  // the first run's reset
        expect_flags(true, true);
        QCOMPARE(session_->state(), PlayState::paused);
        QCOMPARE(changes_, before);

        session_->stop();
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 2, 20000);
        QCOMPARE(changes_.back(), (Change{PlayState::idle, 2}));
        expect_flags(false, false);
        QCOMPARE(host_->count("msg_play_end"), 2);
        QCOMPARE(host_->count("msg_play_start"), 2);
    }

    void positionsOfTheRunReachTheWindowsWhileItPlays() {
        std::vector<performance::RunPosition> seen;
        connect(session_.get(), &PlaybackSession::position_changed, this,
                [&seen](const performance::RunPosition& where) { seen.push_back(where); });
        host_->time.let_pass_to(std::chrono::milliseconds(1000));  // four steps begin
        session_->toggle_play(sample_tune());
        QTRY_VERIFY_WITH_TIMEOUT(!seen.empty() && seen.back().step == 4, 20000);
        session_->stop();
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);

        // The tune's first measure: eighths at 4=100, so each step is 0.3 s of play time.
        const auto& first = seen.front();
        QCOMPARE(first.section, std::size_t{0});
        QCOMPARE(first.measure, std::int64_t{1});
        QCOMPARE(first.column, first.step + 1);
        const auto expected = std::chrono::duration<double>(0.3 * double(first.step - 1));
        QVERIFY(std::chrono::abs(first.elapsed - expected) < std::chrono::microseconds(1));
        for (std::size_t at = 1; at < seen.size(); ++at) {
            QVERIFY(seen[at].elapsed >= seen[at - 1].elapsed);
        }
        // Idle, the session passes nothing more on.
        const std::size_t shown = seen.size();
        QTest::qWait(100);
        QCOMPARE(seen.size(), shown);
    }

    void aChosenPieceIsShownWithItsLength() {
        QVERIFY(session_->piece().sheet_name.empty());
        const RunRequest chosen = sample_at(1.0);
        session_->choose_piece(chosen);
        QCOMPARE(session_->piece().sheet_name, std::string("Ode to Joy"));
        QTRY_VERIFY_WITH_TIMEOUT(session_->piece().length.has_value(), 20000);
        const auto length = *session_->piece().length;
        QVERIFY(length.known());
        QVERIFY(length.steps > 0);
        QCOMPARE(length, length_of(chosen));
        // Eighths at 4=100: every sounded step is 0.3 s of the total.
        const auto per_step = std::chrono::duration<double>(length.total) / double(length.steps);
        QVERIFY(std::chrono::abs(per_step - std::chrono::duration<double>(0.3)) <
                std::chrono::microseconds(1));
        // The notes come with the length, listed off the UI thread as a run would strike them.
        const auto roll = session_->piece().roll;
        QVERIFY(roll != nullptr);
        const auto* notes = &roll->piece();
        performance::RunControl control;
        const auto expected = performance::piece_notes(*chosen.ws, *host_->config_offsets(),
                                                       chosen.settings, control);
        QVERIFY(!notes->notes.empty());
        QVERIFY(notes->notes == expected.notes);

        session_->choose_piece(std::nullopt);
        QVERIFY(session_->piece().sheet_name.empty());
        QVERIFY(!session_->piece().length);
        QVERIFY(!session_->piece().roll);
    }

    void onlyTheNewestChoiceIsMeasured() {
        std::vector<std::optional<performance::PerformanceLength>> shown;
        const RunRequest slow = sample_at(0.5);
        const RunRequest fast = sample_at(2.0);
        session_->choose_piece(slow);
        session_->choose_piece(fast);
        connect(session_.get(), &PlaybackSession::piece_changed, this,
                [this, &shown] { shown.push_back(session_->piece().length); });
        QTRY_VERIFY_WITH_TIMEOUT(session_->piece().length.has_value(), 20000);
        QTest::qWait(100);  // a late result of the first choice would come in meanwhile
        const auto expected = length_of(fast);
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(*shown.front(), expected);
        QVERIFY(expected != length_of(slow));
    }

    void aRunShowsItsOwnPieceAndKeepsItsLastPosition() {
        session_->choose_piece(std::nullopt);
        std::vector<performance::RunPosition> seen;
        connect(session_.get(), &PlaybackSession::position_changed, this,
                [&seen](const performance::RunPosition& where) { seen.push_back(where); });
        host_->time.let_pass_to(std::chrono::milliseconds(500));
        session_->toggle_play(sample_tune());
        QCOMPARE(session_->piece().sheet_name, std::string("Ode to Joy"));
        QTRY_VERIFY_WITH_TIMEOUT(!seen.empty(), 20000);
        session_->toggle_play(sample_tune());  // paused: the position holds still
        QTRY_COMPARE(*session_->last_position(), seen.back());
        QTRY_VERIFY_WITH_TIMEOUT(session_->piece().length.has_value(), 20000);
        QVERIFY(session_->piece().length->known());

        // Over, the chosen piece (here none) is shown again.
        session_->stop();
        QVERIFY(session_->piece().sheet_name.empty());
        QTRY_COMPARE_WITH_TIMEOUT(host_->actions_run(), 1, 20000);
        QVERIFY(session_->piece().sheet_name.empty());
    }

    void languageSwitchIsSignalled() {
        int switched = 0;
        connect(session_.get(), &PlaybackSession::language_changed, this,
                [&switched] { ++switched; });
        session_->language_switched();
        session_->language_switched();
        QCOMPARE(switched, 2);
        QVERIFY(changes_.empty());
    }
};

}  // namespace sorvane::session

QTEST_GUILESS_MAIN(sorvane::session::PlaybackSessionTest)
#include "playback_session_test.moc"
