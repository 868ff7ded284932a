#pragma once

#include <QComboBox>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "midi/output_choice.h"

// The drop-down beside Reload MIDI Device: the outputs to choose from, showing the one in
// use.
namespace sorvane::app {

class OutputCombo : public QComboBox {
    Q_OBJECT

  public:
    using TextLookup = std::function<QString(std::string_view key)>;

    explicit OutputCombo(QWidget* parent = nullptr);

    // Lists `outputs` (a device by its name, the other two by their texts from `t`),
    // shows the entry `in_use` (none shown without one) and takes choices only when
    // `enabled`. Emits nothing.
    void show_outputs(const std::vector<midi::OutputOption>& outputs,
                      std::optional<std::size_t> in_use, bool enabled, const TextLookup& t);

  signals:
    // The person picked the entry `index`, also the one shown already.
    void output_chosen(std::size_t index);
};

// How an output is named to the person: a device by its name, the synthesizer and none by
// their texts from `t`.
QString output_label(const midi::OutputOption& output, const OutputCombo::TextLookup& t);

}  // namespace sorvane::app
