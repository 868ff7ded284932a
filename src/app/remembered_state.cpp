/*
 * Carries window geometry, the playback fields and the interface language between the settings and
 * the windows. Two tables pair settings with members of the field struct, and both reading and
 * writing walk them, so a new text or box field needs a table row. Text fields, the instrument and
 * the language are checked on the way in; refused ones go to a list that the readers can share and
 * that becomes one log line. Writing back checks nothing.
 */
#include "app/remembered_state.h"

#include <QWidget>
#include <limits>
#include <utility>

#include "midi/instruments.h"
#include "performance/setting_text.h"
#include "playback_window/run_settings_reader.h"
#include "playback_window/setting_spin_box.h"
#include "texts/interface_texts.h"

#include "widgets/screen_fit.h"

namespace sorvane::app {

namespace {

using playback::FieldValues;

// Each text field of the playback window and the setting that keeps it.
constexpr std::pair<Setting, std::optional<QString> FieldValues::*> TEXT_FIELDS[] = {
    {Setting::speed, &FieldValues::speed},         {Setting::start_msr, &FieldValues::start_msr},
    {Setting::transpose, &FieldValues::transpose}, {Setting::volume, &FieldValues::volume},
    {Setting::loop_to, &FieldValues::loop_to},
};

// Each box of the playback window and the setting that keeps it.
constexpr std::pair<Setting, std::optional<bool> FieldValues::*> BOX_FIELDS[] = {
    {Setting::count_in, &FieldValues::count_in},
    {Setting::metronome, &FieldValues::metronome},
};

// Whether the window would take `text` as typed into the field kept as `setting`.
bool usable(Setting setting, const QString& text) {
    using performance::WholeSetting;
    const std::string typed = text.toStdString();
    // Read as widely as a measure is, so that nothing is taken at a bound first.
    const auto whole_within = [&typed](std::int64_t least, std::int64_t most) {
        const auto whole = performance::read_whole_setting(typed, WholeSetting::start_msr);
        return whole && *whole >= least && *whole <= most;
    };
    // Every setting in TEXT_FIELDS has a case here; one added there without a case would be
    // accepted unchecked through the default.
    switch (setting) {
        case Setting::speed:
            return performance::read_real_setting(typed).has_value();
        case Setting::start_msr:
            return performance::read_whole_setting(typed, WholeSetting::start_msr).has_value();
        case Setting::transpose:
            return whole_within(playback::TRANSPOSE_LEAST, playback::TRANSPOSE_MOST);
        case Setting::volume:
            return whole_within(0, 127);
        case Setting::loop_to:
            // Blank is tested first because it is an accepted loop end without being a number.
            return text.trimmed().isEmpty() ||
                   whole_within(1, std::numeric_limits<std::int64_t>::max());
        default:
            return true;
    }
}

}  // namespace

bool restore_geometry(QWidget* window, const AppSettings& settings, Setting setting) {
    const auto kept = settings.rect(setting);
    if (!kept) {
        return false;
    }
    // Never smaller than the window's widgets need, which may be more than when it was kept.
    const QRect wanted(kept->topLeft(), kept->size().expandedTo(window->minimumSizeHint()));
    // Fitting comes after the growth, so that the size really used is what is brought onto a
    // screen. A kept 300 by 200 with a minimum of 400 by 150 is fitted as 400 by 200.
    const QRect fitted = widgets::fit_on_screens(wanted, widgets::available_areas());
    window->resize(fitted.size());
    window->move(fitted.topLeft());
    return true;
}

void remember_geometry(const QWidget* window, AppSettings& settings, Setting setting) {
    // For a top-level window `pos` includes the frame, as `move` does when restoring, so the
    // window doesn't creep by its title bar from one session to the next.
    settings.set(setting, QRect(window->pos(), window->size()));
}

// A field ends in one of three ways: never kept, it stays empty and unreported; kept but refused,
// it stays empty and is reported; otherwise it is filled.
playback::FieldValues remembered_fields(const AppSettings& settings,
                                        std::vector<Setting>* unusable) {
    const auto refuse = [unusable](Setting setting) {
        if (unusable != nullptr) {
            unusable->push_back(setting);
        }
    };
    playback::FieldValues fields;
    for (const auto& [setting, field] : TEXT_FIELDS) {
        const QVariant kept = settings.value(setting);
        if (!kept.isValid()) {
            continue;
        }
        if (usable(setting, kept.toString())) {
            // The text is passed on as it was kept, not as the number read from it during the
            // check.
            fields.*field = kept.toString();
        } else {
            refuse(setting);
        }
    }
    // Boxes are never refused: `toBool` gives an answer for whatever was kept.
    for (const auto& [setting, field] : BOX_FIELDS) {
        if (const QVariant kept = settings.value(setting); kept.isValid()) {
            fields.*field = kept.toBool();
        }
    }
    const QVariant kept_instrument = settings.value(Setting::instrument);
    bool is_number = false;
    // `toInt` gives 0 for a missing or unreadable value, and 0 is also a valid instrument, so the
    // flag has to be tested as well as the range.
    const int instrument = kept_instrument.toInt(&is_number);
    if (is_number && instrument >= 0 &&
        instrument < static_cast<int>(midi::INSTRUMENT_TABLE.size())) {
        // Only a value that was kept is reported; an instrument never kept passes both branches
        // silently.
        fields.instrument = instrument;
    } else if (kept_instrument.isValid()) {
        refuse(Setting::instrument);
    }
    return fields;
}

std::string unusable_settings_line(const std::vector<Setting>& unusable,
                                   const std::function<std::string(std::string_view key)>& t) {
    std::string names;
    for (const Setting setting : unusable) {
        const std::string_view key = [setting] {
            switch (setting) {
                case Setting::speed:
                    return "play_speed";
                case Setting::start_msr:
                    return "play_msr";
                case Setting::transpose:
                    return "play_trans";
                case Setting::volume:
                    return "play_vol";
                case Setting::loop_to:
                    return "play_loop_to";
                case Setting::instrument:
                    return "play_inst";
                // The language is the one setting reported in this file without a case above, so
                // the default stands for it. Another setting that becomes refusable needs its own
                // case, or it would be named as the language.
                default:
                    return "settings_language";
            }
        }();
        // The separator goes before each name but the first, so two refused settings read "first,
        // second".
        names += (names.empty() ? "" : ", ") + playback::label_name(t(key));
    }
    return names.empty() ? names : texts::fill(t("msg_settings_reset"), {names});
}

// The views returned point at string literals, so they stay valid after the local string is gone.
std::string_view remembered_language(const AppSettings& settings, std::vector<Setting>* unusable) {
    const QString kept = settings.text(Setting::language, QStringLiteral("jp"));
    if (kept == QStringLiteral("en")) {
        return "en";
    }
    if (kept != QStringLiteral("jp") && unusable != nullptr) {
        unusable->push_back(Setting::language);
    }
    return "jp";
}

void remember_fields(AppSettings& settings, const playback::FieldValues& fields) {
    for (const auto& [setting, field] : TEXT_FIELDS) {
        // The test is whether the field was given, not whether it has text: a loop end given as
        // blank overwrites the number kept before, while a field not given leaves its setting as
        // it was.
        if (const auto& text = fields.*field) {
            settings.set(setting, *text);
        }
    }
    for (const auto& [setting, field] : BOX_FIELDS) {
        if (const auto& checked = fields.*field) {
            settings.set(setting, *checked);
        }
    }
    if (fields.instrument) {
        settings.set(Setting::instrument, *fields.instrument);
    }
}

}  // namespace sorvane::app
