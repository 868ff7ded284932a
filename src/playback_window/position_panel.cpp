/*
 * Paints the session's piece and run position into three labels and a bar, keeping no copy of
 * either: a repaint reads the session again. A position signal goes straight to show_position,
 * which paints one step. A change of piece, state or language goes through repaint_all, which sets
 * the sheet line and then either hands the last position to show_position or paints the idle look.
 * Both check the play state, so a step delivered after a run has ended cannot paint over the idle
 * look.
 */
#include "playback_window/position_panel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "performance/performance_length.h"
#include "texts/interface_texts.h"

namespace sorvane::playback {

namespace {

// The bar's range, and the factor that turns a share of 0.0 to 1.0 into a bar value.
constexpr int PROGRESS_STEPS = 1000;
const QString UNKNOWN_TIME = QStringLiteral("--:--");

QString time_text(std::chrono::nanoseconds time) {
    return QString::fromStdString(performance::play_time_text(time));
}

}  // namespace

PositionPanel::PositionPanel(session::PlaybackSession& session, WindowTexts texts, QWidget* parent)
    : QWidget(parent), session_(session), texts_(std::move(texts)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    sheet_label = new QLabel(this);
    auto* line = new QHBoxLayout;
    place_label = new QLabel(this);
    time_label = new QLabel(this);
    line->addWidget(place_label);
    line->addStretch();
    line->addWidget(time_label);
    progress_bar = new QProgressBar(this);
    progress_bar->setRange(0, PROGRESS_STEPS);
    progress_bar->setTextVisible(false);
    progress_bar->setMaximumHeight(fontMetrics().height() / 2 + 2);
    // The panel keeps its height when the bar goes, so that the window does not jump.
    QSizePolicy keep = progress_bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_bar->setSizePolicy(keep);
    column->addWidget(sheet_label);
    column->addLayout(line);
    column->addWidget(progress_bar);

    using session::PlaybackSession;
    connect(&session_, &PlaybackSession::position_changed, this, &PositionPanel::show_position);
    connect(&session_, &PlaybackSession::piece_changed, this, &PositionPanel::repaint_all);
    connect(&session_, &PlaybackSession::state_changed, this, &PositionPanel::repaint_all);
    connect(&session_, &PlaybackSession::language_changed, this, &PositionPanel::repaint_all);
    // The signals report only later changes, so the first look is painted here, once the labels
    // and the bar exist.
    repaint_all();
}

QString PositionPanel::qt(std::string_view key) const {
    return QString::fromStdString(texts_.t(key));
}

QString PositionPanel::total_text() const {
    const auto& length = session_.piece().length;
    // An absent length and one that is not known both give the dashes.
    return length && length->known() ? time_text(length->total) : UNKNOWN_TIME;
}

void PositionPanel::repaint_all() {
    const auto& piece = session_.piece();
    sheet_label->setText(piece.sheet_name.empty()
                             ? QString()
                             : qt("pos_sheet") + ' ' + QString::fromStdString(piece.sheet_name));
    const auto& position = session_.last_position();
    // A run that has no position yet falls through to the look below: no place, the length alone
    // and no bar.
    if (session_.state() != session::PlayState::idle && position) {
        show_position(*position);
        return;
    }
    place_label->clear();
    // With a loop, the length of one pass of it; else the piece's.
    const QString total = piece.loop_to ? qt("pos_loop_total") : qt("pos_total");
    time_label->setText(piece.sheet_name.empty() ? QString() : total + ' ' + total_text());
    progress_bar->hide();
}

void PositionPanel::show_position(const performance::RunPosition& where) {
    if (session_.state() == session::PlayState::idle) {
        return;  // an ended run's last step: the idle panel shows the piece alone
    }
    // With a loop: the pass, and the time within it against one pass's length.
    const bool looping = session_.piece().loop_to.has_value();
    // With passes of 10 s, 4 s into the third one the pass time is 4 s while the whole run is at
    // 24 s; measured by the latter, the bar would stay full from the second pass on.
    const auto played = looping ? where.pass_elapsed : where.elapsed;
    // The second time through a repeat says so in words, with the measure.
    const QString measure = where.time_through > 1
                                ? QString::fromStdString(texts::fill(
                                      texts_.t("pos_time_through"),
                                      {texts::ordinal(texts_.lang(), where.time_through)}))
                                : qt("pos_measure");
    QString place = measure + ' ' + QString::number(where.measure) + "  " + qt("pos_step") + ' ' +
                    QString::number(where.step);
    if (looping) {
        place += "  " + QString::fromStdString(texts::fill_count(
                            texts_.t("pos_pass"), static_cast<std::size_t>(where.pass)));
    }
    place_label->setText(place);
    time_label->setText(time_text(played) + " / " + total_text());
    const auto& length = session_.piece().length;
    // Checked before the division below, which a total of zero would break. The labels are already
    // set by now, so only the bar is missing.
    if (!length || !length->known() || length->total.count() <= 0) {
        progress_bar->hide();
        return;
    }
    const double done =
        static_cast<double>(played.count()) / static_cast<double>(length->total.count());
    // 45 s of 120 s is 0.375, so the bar stands at 375. A time past the total is held at the full
    // bar.
    progress_bar->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * PROGRESS_STEPS));
    // Needed on each step, since the idle look or a piece without a usable length may have hidden
    // the bar.
    progress_bar->show();
}

}  // namespace sorvane::playback
