/*
 * Feeds typed setting texts to read_run_settings and checks the numbers it returns or the message
 * it refuses with. Two tests are data-driven: Qt Test runs the slot ending in _data first, then
 * the test once per row, and QFETCH finds each column by the variable's name. The last test
 * follows a label text through setting_names into the refusal message.
 */
#include "playback_window/run_settings_reader.h"

#include <QtTest>
#include <stdexcept>

namespace sorvane::playback {

class RunSettingsReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void readsAsAPersonTypes_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("transpose");
        QTest::addColumn<QString>("volume");
        // The first four columns hold what is typed, the next four what must come out. Values in a
        // row follow this order and must have exactly the column's type, hence the qint64{...} in
        // every row.
        QTest::addColumn<double>("speed_factor");
        QTest::addColumn<qint64>("start_msr");
        QTest::addColumn<qint64>("semitones");
        QTest::addColumn<qint64>("velocity");
        QTest::newRow("a new window") << "1.0"
                                      << "1"
                                      << "0"
                                      << "80" << 1.0 << qint64{1} << qint64{0} << qint64{80};
        // Cutting is neither flooring nor rounding: -2.7 gives -2, not -3, and 99.9 gives 99, not
        // 100.
        QTest::newRow("reals cut toward zero")
            << "0.5"
            << "2.7"
            << "-2.7"
            << "99.9" << 0.5 << qint64{2} << qint64{-2} << qint64{99};
        QTest::newRow("spaces and exponents")
            << " 2e0 "
            << " 3 "
            << "1e1"
            << "1.0" << 2.0 << qint64{3} << qint64{10} << qint64{1};
        // Only the volume is held to a range here, 300 becoming 127; the negative speed and start
        // measure pass as typed.
        QTest::newRow("beyond the arrows")
            << "-1"
            << "-4"
            << "9"
            << "300" << -1.0 << qint64{-4} << qint64{9} << qint64{127};
        QTest::newRow("volume below the range")
            << "100"
            << "0"
            << "-12"
            << "-5" << 100.0 << qint64{0} << qint64{-12} << qint64{0};
        // 1e30 does not fit in 64 bits, so the value is held at a bound instead of overflowing:
        // 9e18 for the start measure, -1e15 for the transposition.
        QTest::newRow("beyond 64 bits") << "1"
                                        << "1e30"
                                        << "-99999999999999999999"
                                        << "1e300" << 1.0 << qint64{9'000'000'000'000'000'000}
                                        << qint64{-1'000'000'000'000'000} << qint64{127};
        // The bounds also apply to numbers that do fit in 64 bits: -9223372036854775807 comes out
        // as -9e18.
        QTest::newRow("long whole numbers") << "1"
                                            << "-9223372036854775807"
                                            << "9223372036854775807"
                                            << "80" << 1.0 << qint64{-9'000'000'000'000'000'000}
                                            << qint64{1'000'000'000'000'000} << qint64{80};
    }

    void readsAsAPersonTypes() {
        QFETCH(QString, speed);
        QFETCH(QString, start);
        QFETCH(QString, transpose);
        QFETCH(QString, volume);
        const auto settings = read_run_settings({speed, start, transpose, volume, "Piano"});
        QTEST(settings.speed_factor, "speed_factor");
        // QTEST needs the column's exact type, and std::int64_t may be a different type from
        // qint64 of the same width.
        QTEST(qint64{settings.start_msr}, "start_msr");
        QTEST(qint64{settings.transpose}, "semitones");
        QTEST(qint64{settings.volume}, "velocity");
        QCOMPARE(settings.inst_name, std::string("Piano"));
    }

    void refusesWhatIsNoNumber_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        // `field` is an index into the `fields` array of the test: 0 speed, 1 start measure, 2
        // transposition, 3 volume.
        QTest::newRow("speed word") << 0 << "fast"
                                    << "Speed Ratio is not a number: \"fast\"";
        // "inf" and "nan" are refused like words, although common number parsers read them as
        // doubles.
        QTest::newRow("speed inf") << 0 << "inf"
                                   << "Speed Ratio is not a number: \"inf\"";
        QTest::newRow("speed nan") << 0 << "nan"
                                   << "Speed Ratio is not a number: \"nan\"";
        QTest::newRow("empty start") << 1 << ""
                                     << "Start Measure is not a number: \"\"";
        QTest::newRow("transpose") << 2 << "+-1"
                                   << "Transpose is not a number: \"+-1\"";
        // The last character is a letter O; a text that merely begins with a number is refused
        // whole, not read as 8.
        QTest::newRow("volume") << 3 << "8O"
                                << "Volume is not a number: \"8O\"";
    }

    void refusesWhatIsNoNumber() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        // All settings start out valid, so a refusal can only come from the one field overwritten
        // below.
        SettingTexts texts{"1.0", "1", "0", "80", "Piano"};
        QString* fields[] = {&texts.speed, &texts.start_msr, &texts.transpose, &texts.volume};
        *fields[field] = typed;
        try {
            read_run_settings(texts);
            // Reached only if nothing was thrown; without it a wrongly accepted text would pass
            // the test unnoticed.
            QFAIL("the setting was taken");
        } catch (const std::invalid_argument& refusal) {
            QCOMPARE(QString::fromStdString(refusal.what()), reason);
        }
    }

    void namesTheSettingsAsTheirLabelsRead() {
        const auto labels = [](std::string_view key) -> std::string {
            if (key == "play_speed") {
                return "Tempo:";
            }
            if (key == "play_msr") {
                return "開始小節\uFF1A";  // a full-width colon
            }
            if (key == "msg_not_a_number") {
                // The first pair of braces takes the setting's name, the second the text as typed.
                return "{} is not a number: \"{}\"";
            }
            // The colon goes together with the space before it, while the range in parentheses
            // stays in the name. "Shift" has no colon and must come through unchanged.
            return key == "play_vol" ? "Level (0-127) :" : "Shift";
        };
        const SettingNames names = setting_names(labels);
        QCOMPARE(names.speed, std::string("Tempo"));
        QCOMPARE(names.start_msr, std::string("開始小節"));
        QCOMPARE(names.volume, std::string("Level (0-127)"));
        QCOMPARE(names.transpose, std::string("Shift"));
        try {
            read_run_settings({"1.0", "1", "0", "loud", "Piano"}, names);
            QFAIL("the volume was taken");
        } catch (const std::invalid_argument& refusal) {
            QCOMPARE(QString::fromStdString(refusal.what()),
                     QStringLiteral("Level (0-127) is not a number: \"loud\""));
        }
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::RunSettingsReaderTest)
#include "run_settings_reader_test.moc"
