#pragma once

#include <QWidget>
#include <optional>

#include "playback_window/window_texts.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The practice settings of the playback window: the loop's last measure, the count-in and
// the metronome, and the speed the run under way plays at. It also lets the speed field be
// stepped while a run plays: Up and Down in the field, Ctrl+Up and Ctrl+Down anywhere in
// the window, 5 % of the normal speed a press.
namespace sorvane::playback {

class PracticePanel : public QWidget {
    Q_OBJECT

  public:
    PracticePanel(const WindowTexts& texts, QLineEdit* speed_field, QWidget* parent);

    // Relabels in the current language.
    void relabel();
    // Shows the speed ratio of the run under way, or a dash while idle.
    void show_speed_in_force(std::optional<double> factor);
    // Steps the speed field by `percent` of the normal speed (+5 is 5 % faster), never below
    // 5 %, and passes the new speed on.
    void step_speed(int percent);

    QLabel* loop_to_label = nullptr;
    QLineEdit* loop_to_v = nullptr;  // empty: no loop
    QCheckBox* count_in_v = nullptr;
    QCheckBox* metronome_v = nullptr;
    QLabel* speed_in_force = nullptr;

  signals:
    // The speed field holds a new speed ratio, typed or stepped.
    void speed_changed(double factor);

  private:
    void add_speed_keys();
    void pass_on_typed_speed();

    const WindowTexts& texts_;
    QLineEdit* speed_field_;
    std::optional<double> shown_speed_;
};

}  // namespace sorvane::playback
