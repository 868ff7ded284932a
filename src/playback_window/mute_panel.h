#pragma once

#include <QWidget>
#include <array>

#include "performance/voice_mute.h"
#include "playback_window/window_texts.h"
#include "score/voices.h"

class QLabel;
class QPushButton;

// The mutes of the playback window: a toggle for each hand and a small one for each of its
// ten voices, in two rows. A muted hand mutes all its voices, whatever their own toggles.
namespace sorvane::playback {

class MutePanel : public QWidget {
    Q_OBJECT

  public:
    MutePanel(const WindowTexts& texts, QWidget* parent);

    // The voices the toggles mute now.
    performance::VoiceMask muted() const;
    // Sets the toggles to mute `muted`, without passing it on: a hand whose ten voices are
    // all in it shows as a muted hand.
    void show_muted(performance::VoiceMask muted);
    // Relabels in the current language.
    void relabel();

    QPushButton* right_hand = nullptr;
    QPushButton* left_hand = nullptr;
    // R_1..R_10, then L_1..L_10, in track order.
    std::array<QPushButton*, score::TRACK_COUNT> voices{};

  signals:
    // A toggle was pressed; `muted` is the new set of muted voices.
    void mutes_changed(sorvane::performance::VoiceMask muted);

  private:
    QPushButton* toggle(const QString& text);
    void pass_on_change();

    const WindowTexts& texts_;
    QLabel* title_ = nullptr;
};

}  // namespace sorvane::playback
