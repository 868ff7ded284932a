/*
 * Builds the mute toggles and translates between their checked states and a single voice mask. A
 * press makes pass_on_change work out the whole mask with muted and emit it, and then gives the
 * button its new look. show_muted goes the other way: it sets the toggles from a mask with their
 * signals blocked, so nothing is emitted, and refreshes the looks itself.
 */
#include "playback_window/mute_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "widgets/widget_look.h"

namespace sorvane::playback {

namespace {

constexpr int VOICE_BUTTON_CHARS = 2;
constexpr int HAND_BUTTON_CHARS = 5;
// A muted voice is unmistakable: pressed in, red, its label white.
const QColor MUTED_BACKGROUND{"#d32f2f"};

void show_muted_look(QPushButton* button) {
    if (button->isChecked()) {
        widgets::set_background(button, MUTED_BACKGROUND);
        // Read after set_background, so that a palette changed there is kept and only the label's
        // colour is added.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(palette);
    } else {
        // An empty palette drops the button's own colours, so it inherits the usual ones again.
        button->setPalette(QPalette());
    }
}

}  // namespace

// The texts are kept by reference and read at each relabel, so they must still exist then.
MutePanel::MutePanel(const WindowTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    title_ = new QLabel(this);
    grid->addWidget(title_, 0, 0, 1, 1 + score::VOICES_PER_HAND, Qt::AlignLeft);
    right_hand = toggle({});
    left_hand = toggle({});
    widgets::set_width_in_chars(right_hand, HAND_BUTTON_CHARS);
    widgets::set_width_in_chars(left_hand, HAND_BUTTON_CHARS);
    grid->addWidget(right_hand, 1, 0);
    grid->addWidget(left_hand, 2, 0);
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        voices[track] = toggle(QString::number(score::voice_number(track)));
        widgets::set_width_in_chars(voices[track], VOICE_BUTTON_CHARS);
        // Column 0 holds the hand's button and voice numbers start at 1, so the number serves as
        // the column: R_3 stands in row 1, column 3, and L_3 right below it.
        grid->addWidget(voices[track], score::is_right_hand(track) ? 1 : 2,
                        score::voice_number(track));
    }
    relabel();
}

QPushButton* MutePanel::toggle(const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setCheckable(true);
    connect(button, &QPushButton::toggled, this, &MutePanel::pass_on_change);
    connect(button, &QPushButton::toggled, button, [button] { show_muted_look(button); });
    return button;
}

// Bits are joined with or, so a voice whose own toggle is down under a muted hand counts once and
// changes nothing.
performance::VoiceMask MutePanel::muted() const {
    performance::VoiceMask muted = 0;
    if (right_hand->isChecked()) {
        muted |= performance::RIGHT_HAND_VOICES;
    }
    if (left_hand->isChecked()) {
        muted |= performance::LEFT_HAND_VOICES;
    }
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        if (voices[track]->isChecked()) {
            muted |= performance::voice_bit(track);
        }
    }
    return muted;
}

// Voices of a wholly muted hand get their own toggles released. A mask of all ten right-hand
// voices and L_3 presses right_hand and L_3 and leaves R_1 to R_10 up, so releasing the hand later
// unmutes all ten.
void MutePanel::show_muted(performance::VoiceMask muted) {
    const QSignalBlocker quiet(this);
    const auto whole = [muted](performance::VoiceMask hand) { return (muted & hand) == hand; };
    const bool right = whole(performance::RIGHT_HAND_VOICES);
    const bool left = whole(performance::LEFT_HAND_VOICES);
    for (QPushButton* hand : {right_hand, left_hand}) {
        const QSignalBlocker hold(hand);
        hand->setChecked(hand == right_hand ? right : left);
    }
    for (int track = 0; track < score::TRACK_COUNT; ++track) {
        const bool in_hand = score::is_right_hand(track) ? right : left;
        const QSignalBlocker hold(voices[track]);
        voices[track]->setChecked(!in_hand && performance::has_voice(muted, track));
    }
    // The blocked toggled signals would have refreshed the looks, so that is done here for each
    // button.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        show_muted_look(button);
    }
}

void MutePanel::relabel() {
    title_->setText(QString::fromStdString(texts_.t("play_mute")));
    right_hand->setText(QString::fromStdString(texts_.t("play_mute_right")));
    left_hand->setText(QString::fromStdString(texts_.t("play_mute_left")));
}

void MutePanel::pass_on_change() {
    emit mutes_changed(muted());
}

}  // namespace sorvane::playback
