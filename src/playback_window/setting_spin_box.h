#pragma once

#include <QAbstractSpinBox>
#include <optional>

// A spin box whose arrows step by 1 and stop at the ends of its range, while its text
// stays free: a typed value outside the range, or a real, stays as typed for the run to
// read.
namespace sorvane::playback {

// The transposition's arrows go from -5 to 6 semitones.
inline constexpr int TRANSPOSE_LEAST = -5;
inline constexpr int TRANSPOSE_MOST = 6;

class SettingSpinBox : public QAbstractSpinBox {
    Q_OBJECT

  public:
    SettingSpinBox(int minimum, int maximum, int value, QWidget* parent = nullptr);

    // Replaces the text as if typed.
    void set_text(const QString& text);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    void stepBy(int steps) override;

  signals:
    // The text changed, typed, stepped or set.
    void text_changed();

  protected:
    StepEnabled stepEnabled() const override;

  private:
    // The text as a whole number (a real cut toward zero); nothing when it is none.
    std::optional<long long> reading() const;

    int minimum_;
    int maximum_;
};

}  // namespace sorvane::playback
