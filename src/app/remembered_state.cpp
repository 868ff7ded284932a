#include "app/remembered_state.h"

#include <QWidget>
#include <utility>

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

}  // namespace

bool restore_geometry(QWidget* window, const AppSettings& settings, Setting setting) {
    const auto kept = settings.rect(setting);
    if (!kept) {
        return false;
    }
    // Never smaller than the window's widgets need, which may be more than when it was kept.
    const QRect wanted(kept->topLeft(), kept->size().expandedTo(window->minimumSizeHint()));
    const QRect fitted = widgets::fit_on_screens(wanted, widgets::available_areas());
    window->resize(fitted.size());
    window->move(fitted.topLeft());
    return true;
}

void remember_geometry(const QWidget* window, AppSettings& settings, Setting setting) {
    settings.set(setting, QRect(window->pos(), window->size()));
}

playback::FieldValues remembered_fields(const AppSettings& settings) {
    playback::FieldValues fields;
    for (const auto& [setting, field] : TEXT_FIELDS) {
        const QVariant kept = settings.value(setting);
        if (kept.isValid()) {
            fields.*field = kept.toString();
        }
    }
    for (const auto& [setting, field] : BOX_FIELDS) {
        if (const QVariant kept = settings.value(setting); kept.isValid()) {
            fields.*field = kept.toBool();
        }
    }
    bool is_number = false;
    const int instrument = settings.value(Setting::instrument).toInt(&is_number);
    if (is_number) {
        fields.instrument = instrument;
    }
    return fields;
}

void remember_fields(AppSettings& settings, const playback::FieldValues& fields) {
    for (const auto& [setting, field] : TEXT_FIELDS) {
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
