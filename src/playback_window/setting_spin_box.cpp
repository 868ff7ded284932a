/*
 * The line edit's text is the value itself: the arrows parse it afresh, step the number and write
 * it back through set_text, so a step reports text_changed as typing does. The range binds the
 * arrows, not the text.
 */
#include "playback_window/setting_spin_box.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace sorvane::playback {

SettingSpinBox::SettingSpinBox(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    set_text(QString::number(value));
    connect(lineEdit(), &QLineEdit::textChanged, this, &SettingSpinBox::text_changed);
}

void SettingSpinBox::set_text(const QString& text) {
    lineEdit()->setText(text);
}

std::optional<long long> SettingSpinBox::reading() const {
    bool ok = false;
    const double value = text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Clamped before the cast, since converting a double beyond long long's range is undefined;
    // "-2.7" gives -2.
    return static_cast<long long>(std::trunc(std::clamp(value, -1e15, 1e15)));
}

void SettingSpinBox::stepBy(int steps) {
    // A text that is no number steps from the low end, like an empty field.
    const long long from = reading().value_or(minimum_);
    // In a range of -5 to 6, a typed 50 steps down to 6, not 49.
    const long long to = std::clamp<long long>(from + steps, minimum_, maximum_);
    set_text(QString::number(to));
}

QAbstractSpinBox::StepEnabled SettingSpinBox::stepEnabled() const {
    const auto value = reading();
    StepEnabled enabled = StepNone;
    if (!value || *value < maximum_) {
        enabled |= StepUpEnabled;
    }
    if (!value || *value > minimum_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

}  // namespace sorvane::playback
