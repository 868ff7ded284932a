/*
 * Runs the whole program against a fake PortMidi and a fake synthesizer, and checks which MIDI
 * output it uses at start-up, after a pick in the drop-down, after a reload and around a run.
 * start() builds the program from a device list and a synthesizer mode, pick() chooses an entry,
 * and play_sample() begins a run; the results are read from the log, the drop-down and the fakes'
 * records. The synthesizer may finish starting later than the call that asked for it, so the
 * helpers wait in settle() before results are compared. The fake PortMidi's state is global and is
 * reset on each start(), while the synthesizer's state is shared between the test and the program.
 */
#include "app/output_selector.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <thread>

#include "app/output_combo.h"
#include "app/sorvane_app.h"
#include "fake_file_dialogs.h"
#include "fake_portmidi.h"
#include "fake_synth.h"
#include "texts/interface_texts.h"

namespace sorvane::app {

namespace fake = fake_portmidi;
using test::FakeSynth;
using test::FakeSynthState;

namespace {

// The automatic choice passes this loopback port over even when it is listed first; it is opened
// when picked by hand.
const fake::Device MIDI_THROUGH{"Midi Through Port-0", false, true};
const fake::Device USB_KEYS{"USB Keys", false, true};

// These are compared as whole lines, so the 28 must match the number of entries in the sample row
// map.
const QString CONF_LOADED = QStringLiteral("設定読込完了: 28 項目");
const QString SYNTH_LOADED = QStringLiteral("MIDI読込成功: 内蔵シンセサイザー");
const QString ALREADY = QStringLiteral("MIDIデバイスは既に読み込み済みです。");

// absent hands the program a null backend, starts gives a fake with no failure text, and fails
// gives one whose start ends with the reason "no SoundFont".
enum class Synth { absent, starts, fails };

}  // namespace

class OutputSelectorTest : public QObject {
    Q_OBJECT

  private:
    // Starts the program with the sample row map, with `devices` as the MIDI devices and the
    // synthesizer as `synth` says, and waits until the synthesizer has had its start.
    void start(std::vector<fake::Device> devices, Synth synth) {
        // The former program goes before the fake is reset, so that nothing it does while being
        // destroyed lands in the new test's record.
        app_.reset();
        fake::reset();
        fake::script().devices = std::move(devices);
        // The backend itself moves into the program, so the test keeps this shared state to steer
        // the synthesizer and to read what it was sent.
        synth_ = std::make_shared<FakeSynthState>();
        synth_->failure = synth == Synth::fails ? "no SoundFont" : "";
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(SORVANE_EXAMPLES_DIR "/sorvane.conf"),
                            dir_->filePath("sorvane.conf")));
        AppSeams seams{std::filesystem::path(dir_->path().toStdU16String()),
                       std::make_shared<FakeFileDialogs>(), [] {}};
        auto backend = synth == Synth::absent ? nullptr : std::make_unique<FakeSynth>(synth_);
        app_ = std::make_unique<SorvaneApp>(std::make_unique<MainWindow>(), std::move(seams),
                                            std::move(backend));
        settle();
    }

    // Spins the event loop until no output is starting, and returns at once when none is.
    // Comparing the log or the drop-down before this could catch the program halfway through a
    // switch.
    void settle() const { QTRY_VERIFY(!app_->outputs().starting()); }

    // The log's lines about the outputs: all but the row map's.
    QStringList output_lines() const {
        QStringList lines = app_->root()->log_area->toPlainText().split(QLatin1Char('\n'));
        // Each log line ends with a line break, so splitting leaves an empty piece at the end.
        lines.removeLast();
        lines.removeAll(CONF_LOADED);
        return lines;
    }

    OutputCombo* combo() const { return app_->root()->output_combo; }

    QStringList combo_items() const {
        QStringList items;
        for (int i = 0; i < combo()->count(); ++i) {
            items << combo()->itemText(i);
        }
        return items;
    }

    // Picks the entry `text` of the drop-down, as a person does.
    void pick(const QString& text) {
        const int index = combo()->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the signal is sent by hand after the index is set.
        combo()->setCurrentIndex(index);
        emit combo()->activated(index);
        settle();
    }

    // Starts a run of the sample tune through the session.
    void play_sample() {
        app_->loaded_files.open_file(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
        auto ws = app_->loaded_files.find("ode_to_joy.xlsx")->wb->sheet("Ode to Joy");
        QVERIFY(ws != nullptr);
        performance::RunSettings settings;
        settings.inst_name = "ピアノ";
        app_->session().toggle_play([&] {
            return session::RunRequest{ws, "Ode to Joy", settings};
        });
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<FakeSynthState> synth_;
    std::unique_ptr<SorvaneApp> app_;

  private slots:
    void cleanup() {
        // Order matters here: a synthesizer start still held by a test that ended early is let go
        // first, then a run is stopped, then the program is destroyed, and its folder goes last.
        if (synth_) {
            synth_->let_go();
        }
        if (app_) {
            app_->conductor().stop();
        }
        app_.reset();
        dir_.reset();
    }

    void startUpChoosesAutomatically_data() {
        QTest::addColumn<QStringList>("devices");  // output devices, by name
        QTest::addColumn<int>("synth");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("open");
        const QString none = QStringLiteral("なし（ログのみ）");
        const QString through = QString::fromStdString(MIDI_THROUGH.name);
        // Each row names the device list, the synthesizer mode, the exact output lines, the entry
        // shown and whether an output is open. Here the second device wins over the loopback port
        // listed before it, and the synthesizer is not mentioned because a real port was found.
        QTest::newRow("loopback first, a real port second")
            << QStringList{through, "USB Keys"} << int(Synth::starts)
            << QStringList{"MIDI読込成功: USB Keys"} << "USB Keys" << true;
        QTest::newRow("only the loopback port")
            << QStringList{through} << int(Synth::starts) << QStringList{SYNTH_LOADED}
            << "内蔵シンセサイザー" << true;
        // Two lines are expected in this order: first that no device was found, then why the
        // synthesizer could not step in. The program ends up on the log-only entry with nothing
        // open.
        QTest::newRow("nothing, and the synthesizer fails")
            << QStringList{} << int(Synth::fails)
            << QStringList{"MIDIデバイスが見つかりませんでした。",
                           "内蔵シンセサイザーを起動できませんでした: no SoundFont"}
            << none << false;
        QTest::newRow("nothing, and no synthesizer")
            << QStringList{} << int(Synth::absent)
            << QStringList{"MIDIデバイスが見つかりませんでした。"} << none << false;
    }

    void startUpChoosesAutomatically() {
        QFETCH(QStringList, devices);
        QFETCH(int, synth);
        std::vector<fake::Device> outputs;
        for (const QString& name : devices) {
            outputs.push_back({name.toStdString(), false, true});
        }
        start(outputs, static_cast<Synth>(synth));
        QTEST(output_lines(), "lines");
        QTEST(combo()->currentText(), "shown");
        QTEST(app_->midi_out().is_open(), "open");
        // The drop-down is disabled while an output starts, so it must be usable again even when
        // the start failed and no output is open.
        QVERIFY(combo()->isEnabled());
    }

    void theListRunsDevicesSynthesizerNone() {
        start({MIDI_THROUGH, USB_KEYS}, Synth::starts);
        QCOMPARE(combo_items(), (QStringList{"Midi Through Port-0", "USB Keys",
                                             "内蔵シンセサイザー", "なし（ログのみ）"}));
        // Only the last two entries are translated; device names stay as they are, and the entry
        // in use must survive the relabelling.
        app_->switch_lang();
        QCOMPARE(combo_items(), (QStringList{"Midi Through Port-0", "USB Keys",
                                             "Built-in synthesizer", "None (log only)"}));
        QCOMPARE(combo()->currentText(), QStringLiteral("USB Keys"));
    }

    void aChoiceIsKeptAcrossReloadWhileListed() {
        start({USB_KEYS}, Synth::starts);
        pick(QStringLiteral("内蔵シンセサイザー"));
        QCOMPARE(output_lines().last(), SYNTH_LOADED);
        QCOMPARE(fake::record().open_streams, 0);  // the device gave way
        QVERIFY(app_->midi_out().is_open());

        // The synthesizer is still listed, so the reload keeps it although a real device is
        // present, and the count of opens stays at 1.
        app_->root()->btn_reload_midi->click();
        QCOMPARE(output_lines().last(), ALREADY);
        QCOMPARE(synth_->opens, 1);
        QCOMPARE(combo()->currentText(), QStringLiteral("内蔵シンセサイザー"));

        // The loopback port, picked by hand, is opened all the same and kept too.
        fake::script().devices = {MIDI_THROUGH, USB_KEYS};
        // The reload is what brings the newly scripted devices into the drop-down; without it the
        // pick below would find no such entry.
        app_->reload_midi(false);
        pick(QStringLiteral("Midi Through Port-0"));
        QCOMPARE(output_lines().last(), QStringLiteral("MIDI読込成功: Midi Through Port-0"));
        app_->reload_midi(false);
        QCOMPARE(output_lines().last(), ALREADY);
        // Both opens have id 0 but mean different devices: USB Keys was device 0 when it was alone
        // at start-up, and the loopport port is device 0 in the new list. The last reload adds no
        // third entry.
        QCOMPARE(fake::record().opened, (std::vector<PmDeviceID>{0, 0}));
    }

    void aChoiceGoneGivesWayToTheAutomaticOne() {
        start({}, Synth::starts);
        pick(QStringLiteral("なし（ログのみ）"));
        QCOMPARE(output_lines().last(),
                 QStringLiteral("MIDI出力なし: 演奏はログにのみ書かれます。"));
        QVERIFY(!app_->midi_out().is_open());
        // A real device appears while the log-only entry is chosen. The reload must respect that
        // choice, so the device is listed but no stream is opened.
        fake::script().devices = {USB_KEYS};
        app_->reload_midi(false);  // none is still there: kept
        QCOMPARE(combo()->currentText(), QStringLiteral("なし（ログのみ）"));
        QVERIFY(fake::record().opened.empty());

        pick(QStringLiteral("内蔵シンセサイザー"));
        {
            // The program's backend works on the same state object, so the change is made under
            // its mutex.
            std::lock_guard lock(synth_->mutex);
            synth_->listed = false;  // its sounds went missing
        }
        app_->reload_midi(false);
        QCOMPARE(output_lines().last(), QStringLiteral("MIDI読込成功: USB Keys"));
        // With the synthesizer no longer listed, the pick cannot be kept and the automatic choice
        // runs again, this time with a real device to find.
        QCOMPARE(combo_items(), (QStringList{"USB Keys", "なし（ログのみ）"}));
        QCOMPARE(combo()->currentText(), QStringLiteral("USB Keys"));
    }

    void aFailedChoiceLeavesTheOutputInUse() {
        // USB Keys is already open from start-up. The failed synthesizer must leave that stream
        // open, and the drop-down must return to the device although the pick had moved it to
        // another entry.
        start({USB_KEYS}, Synth::fails);
        pick(QStringLiteral("内蔵シンセサイザー"));
        QCOMPARE(output_lines().last(),
                 QStringLiteral("内蔵シンセサイザーを起動できませんでした: no SoundFont"));
        QCOMPARE(combo()->currentText(), QStringLiteral("USB Keys"));
        QVERIFY(app_->midi_out().is_open());
        QCOMPARE(fake::record().open_streams, 1);
    }

    void theDropDownIsDisabledDuringARun() {
        start({USB_KEYS}, Synth::starts);
        play_sample();
        QVERIFY(app_->is_playing());
        QVERIFY(!combo()->isEnabled());
        // Emitting the signal directly gets round the disabled widget, so this checks that the
        // program itself refuses a change during a run.
        emit combo()->activated(combo()->findText(QStringLiteral("内蔵シンセサイザー")));
        QCOMPARE(synth_->opens, 0);  // refused during the run
        app_->session().stop();
        // The drop-down becomes usable once the end of the run has been handled, which needs the
        // event loop, hence the wait.
        QTRY_VERIFY(combo()->isEnabled());
        QCOMPARE(combo()->currentText(), QStringLiteral("USB Keys"));
    }

    // A synthesizer whose sound server went away is opened again, with a line that says why,
    // by Reload MIDI Device or by the next Play; one that still sounds is left alone.
    void aLostSynthesizerIsOpenedAgain_data() {
        QTest::addColumn<bool>("by_play");
        QTest::newRow("Reload MIDI Device") << false;
        QTest::newRow("the next Play") << true;
    }

    void aLostSynthesizerIsOpenedAgain() {
        QFETCH(bool, by_play);
        start({}, Synth::starts);
        // With no devices the automatic choice has already opened the synthesizer, so later opens
        // are counted from this value.
        const int opened = synth_->opens;
        // While the synthesizer still sounds there is nothing to recover, and the call must report
        // false without reopening it.
        QVERIFY(!app_->outputs().recover_lost_output());
        {
            // A non-empty reason in lost marks the sound server as gone; the same text must turn
            // up in the log line.
            std::lock_guard lock(synth_->mutex);
            synth_->lost = "Error writing to PulseAudio connection.";
        }
        if (by_play) {
            play_sample();
        } else {
            app_->root()->btn_reload_midi->click();
        }
        settle();
        const QString said = QString::fromStdString(
            texts::fill(app_->t("msg_synth_lost"), {"Error writing to PulseAudio connection."}));
        QCOMPARE(output_lines().count(said), 1);
        // Exactly one reopening is expected by either route, so neither Play nor the reload may
        // start the synthesizer twice.
        QCOMPARE(synth_->opens, opened + 1);
        QVERIFY(!app_->outputs().recover_lost_output());  // sounding again
        if (by_play) {
            // The run sounds through the synthesizer opened again.
            QTRY_VERIFY(!synth_->messages().empty());
            app_->session().stop();
        }
    }

    void aRunStartedWhileTheSynthesizerStartsWaitsForIt() {
        start({USB_KEYS}, Synth::starts);
        // Set before the choice is made, this keeps the synthesizer's start unfinished until
        // let_go(), so the checks that follow reliably see the program in the starting state.
        synth_->hold = true;
        const int index = combo()->findText(QStringLiteral("内蔵シンセサイザー"));
        // pick() cannot be used here, since it would wait for the very start that is being held.
        emit combo()->activated(index);
        QVERIFY(app_->outputs().starting());
        QVERIFY(!combo()->isEnabled());
        // Play is asked for while no synthesizer is ready yet. The run has to be kept back until
        // the start ends, which the order of the two log lines below confirms.
        play_sample();
        synth_->let_go();
        QTRY_VERIFY(output_lines().contains(app_->t("msg_play_start").c_str()));
        const QStringList lines = output_lines();
        QVERIFY(lines.indexOf(SYNTH_LOADED) < lines.indexOf(app_->t("msg_play_start").c_str()));
        // The run sounded through the synthesizer from its first message, its instrument on.
        QTRY_VERIFY2(synth_->messages().size() >= 2, qPrintable(output_lines().join("|")));
        // 0xC0 is a Program Change on the first channel, here to program 0; being at the front, it
        // was sent before the first note.
        QCOMPARE(synth_->messages().front(), (std::array<int, 3>{0xC0, 0, 0}));
        app_->session().stop();
    }

    void closingDuringARunReleasesItsNotesBeforeTheClose() {
        start({USB_KEYS}, Synth::absent);
        std::atomic<bool> holding{false};
        // The run sounds two notes, pauses itself and stays blocked, so the close comes while both
        // notes are held. It pauses before setting the flag, so once the test sees the flag the
        // run is already paused.
        app_->conductor().start(
            [&](performance::RunControl& control) {
                app_->midi_out().note_on(60, 80);
                app_->midi_out().note_on(64, 80);
                control.pause();
                holding = true;
                control.wait_while_paused();
            },
            nullptr);
        QTRY_VERIFY(holding.load());
        app_->on_closing();
        const auto record = fake::record();
        // 0x90 is a Note On and 0x80 a Note Off on the first channel. Keys 60 and 64 each get
        // their release with velocity 64, and these messages can reach the device only if they are
        // written before the stream is closed.
        QCOMPARE(record.written,
                 (std::vector<fake::Message>{
                     {0x90, 60, 80}, {0x90, 64, 80}, {0x80, 60, 64}, {0x80, 64, 64}}));
        QCOMPARE(record.open_streams, 0);
    }
};

}  // namespace sorvane::app

// The main function made here also sets up the Qt application object that the widgets need.
QTEST_MAIN(sorvane::app::OutputSelectorTest)
#include "output_selector_test.moc"
