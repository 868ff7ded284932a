/*
 * Fills a drop-down with the outputs and reports the person's pick by its index. That index counts
 * within the list last given to show_outputs, so the receiver must look it up in the same list.
 */
#include "app/output_combo.h"

#include <QSignalBlocker>

#include "widgets/widget_look.h"

namespace sorvane::app {

QString output_label(const midi::OutputOption& output, const OutputCombo::TextLookup& t) {
    switch (output.kind) {
        case midi::OutputKind::device:
            return QString::fromStdString(output.name);
        case midi::OutputKind::synth:
            return t("output_synth");
        case midi::OutputKind::none:
            return t("output_none");
    }
    return {};
}

OutputCombo::OutputCombo(QWidget* parent) : QComboBox(parent) {
    widgets::set_width_in_chars(this, 22);
    // `activated` comes from the person only, never from filling the list.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit output_chosen(static_cast<std::size_t>(index)); });
}

void OutputCombo::show_outputs(const std::vector<midi::OutputOption>& outputs,
                               std::optional<std::size_t> in_use, bool enabled,
                               const TextLookup& t) {
    // Clearing, adding and selecting would otherwise emit index changes; signals stay blocked
    // until this returns.
    const QSignalBlocker quiet(this);
    clear();
    for (const midi::OutputOption& output : outputs) {
        addItem(output_label(output, t));
    }
    // Qt makes the first item added to an empty box current, so "none shown" needs an explicit -1.
    setCurrentIndex(in_use ? static_cast<int>(*in_use) : -1);
    setToolTip(t("output_tip"));
    setEnabled(enabled);
}

}  // namespace sorvane::app
