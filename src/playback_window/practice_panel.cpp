/*
 * Lays out a small form of practice settings and works a speed field that is passed in. A speed
 * key reads the field, steps its ratio, writes it back and emits speed_changed; a typed speed goes
 * out by the same signal once editing ends. The field's text is the only store of the requested
 * speed, while shown_speed_ keeps the speed reported by the run. The texts and the field are not
 * owned, so both must stay alive while the panel uses them.
 */
#include "playback_window/practice_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <algorithm>
#include <cmath>

#include "performance/setting_text.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

namespace {

constexpr int SPEED_STEP_PERCENT = 5;
constexpr double SLOWEST_STEPPED = 0.05;

// The speed the field holds, or nothing when it reads as no usable speed.
std::optional<double> typed_speed(const QLineEdit* field) {
    const auto value = performance::read_real_setting(field->text().toStdString());
    // Zero and negative ratios read as numbers but are refused here, so callers get a ratio above
    // zero or nothing.
    if (!value || *value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

PracticePanel::PracticePanel(const WindowTexts& texts, QLineEdit* speed_field, QWidget* parent)
    : QWidget(parent), texts_(texts), speed_field_(speed_field) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    loop_to_label = new QLabel(this);
    loop_to_v = new QLineEdit(this);
    widgets::set_width_in_chars(loop_to_v, 8);
    count_in_v = new QCheckBox(this);
    metronome_v = new QCheckBox(this);
    speed_in_force = new QLabel(this);
    grid->addWidget(loop_to_label, 0, 0, Qt::AlignCenter);
    grid->addWidget(loop_to_v, 0, 1, Qt::AlignCenter);
    grid->addWidget(count_in_v, 1, 0, Qt::AlignCenter);
    grid->addWidget(metronome_v, 1, 1, Qt::AlignCenter);
    grid->addWidget(speed_in_force, 2, 0, 1, 2, Qt::AlignCenter);
    add_speed_keys();
    connect(speed_field_, &QLineEdit::editingFinished, this, &PracticePanel::pass_on_typed_speed);
    relabel();
}

void PracticePanel::add_speed_keys() {
    const std::pair<QKeyCombination, int> window_keys[] = {{Qt::CTRL | Qt::Key_Up, 1},
                                                           {Qt::CTRL | Qt::Key_Down, -1}};
    for (const auto& [keys, sign] : window_keys) {
        auto* shortcut =
            new QShortcut(QKeySequence(keys), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, sign] { step_speed(sign * SPEED_STEP_PERCENT); });
    }
    const std::pair<Qt::Key, int> field_keys[] = {{Qt::Key_Up, 1}, {Qt::Key_Down, -1}};
    for (const auto& [key, sign] : field_keys) {
        // With the field as parent and a widget context, plain Up and Down keep their usual
        // meaning in the window's other widgets.
        auto* shortcut =
            new QShortcut(QKeySequence(key), speed_field_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, sign] { step_speed(sign * SPEED_STEP_PERCENT); });
    }
}

void PracticePanel::step_speed(int percent) {
    // A field without a usable speed counts as normal speed, so a step up from "0" gives 1.05.
    const double current = typed_speed(speed_field_).value_or(1.0);
    // Whole percents, so that steps up and down meet again.
    const double stepped = std::round(current * 100.0 + percent) / 100.0;
    // From 0.07 a step down rounds to 0.02 and is raised to 0.05, as a ratio of zero or less could
    // not be read back.
    const double factor = std::max(stepped, SLOWEST_STEPPED);
    // setText does not raise editingFinished, so the step has to be announced by the emit below.
    speed_field_->setText(QString::number(factor));
    emit speed_changed(factor);
}

void PracticePanel::pass_on_typed_speed() {
    if (const auto factor = typed_speed(speed_field_)) {
        emit speed_changed(*factor);
    }
}

void PracticePanel::show_speed_in_force(std::optional<double> factor) {
    shown_speed_ = factor;
    const QString value = factor ? QString::number(*factor) : QStringLiteral("-");
    speed_in_force->setText(QString::fromStdString(texts_.t("play_speed_in_force")) + value);
}

void PracticePanel::relabel() {
    loop_to_label->setText(QString::fromStdString(texts_.t("play_loop_to")));
    count_in_v->setText(QString::fromStdString(texts_.t("play_count_in")));
    metronome_v->setText(QString::fromStdString(texts_.t("play_metronome")));
    show_speed_in_force(shown_speed_);
}

}  // namespace sorvane::playback
