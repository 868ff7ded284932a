/*
 * Shows the session's piece as a scrolling piano roll and turns mouse gestures into practice
 * choices. Session signals update the roll and the playhead; painting and hit tests both work from
 * roll_geometry, so what is drawn and what is clicked agree. A click emits start_chosen and a drag
 * emits loop_chosen, while the range itself comes back through set_practice_range. Measures are
 * held as indices in played order, where a repeated measure occurs more than once, and become
 * sheet numbers only when they are emitted or shown.
 */
#include "playback_window/score_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "check/cell_address.h"
#include "notation/pitch_tables.h"
#include "playback_window/roll_painter.h"
#include "score/voices.h"

namespace sorvane::playback {

namespace {

constexpr double ZOOM_STEP = 1.25;
constexpr double WIDEST_STEP = 96.0;
constexpr double NARROWEST_STEP = 0.001;
constexpr int DRAG_DISTANCE = 4;
constexpr double FOLLOW_FROM = 0.2;   // a playhead out of sight comes back a fifth in
constexpr double FOLLOW_UNTIL = 0.9;  // and is followed once it passes nine tenths
constexpr int WHEEL_NOTCH = 120;

std::string_view voice_name(int track) {
    // Drops the first four characters of the track's name; substr would throw for a name shorter
    // than that.
    return score::TRACK_NAMES[static_cast<std::size_t>(track)].substr(4);
}

}  // namespace

ScoreView::ScoreView(session::PlaybackSession& session, WindowTexts texts, QWidget* parent)
    : QAbstractScrollArea(parent), session_(session), texts_(std::move(texts)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setMinimumSize(240, 160);
    using session::PlaybackSession;
    connect(&session_, &PlaybackSession::piece_changed, this, &ScoreView::follow_piece);
    connect(&session_, &PlaybackSession::position_changed, this, &ScoreView::follow_position);
    connect(&session_, &PlaybackSession::state_changed, this, &ScoreView::follow_state);
    // Takes up the piece the session already holds, for which no signal would come.
    follow_piece();
}

RollGeometry ScoreView::roll_geometry() const {
    RollGeometry g;
    // Built anew at each call from the viewport, zoom and scroll bar, so there is no stored copy
    // that could fall out of date.
    g.area = viewport()->rect();
    g.step_width = step_width_;
    g.scroll = horizontalScrollBar()->value();
    if (roll_) {
        // Two keys of margin are added but kept within 0 to 127: a lowest note of 1 gives 0, not
        // -1. The painter relies on that range for its sets of keys.
        g.lowest = std::max(0, roll_->lowest_pitch() - RollGeometry::MARGIN_KEYS);
        g.highest = std::min(127, roll_->highest_pitch() + RollGeometry::MARGIN_KEYS);
    }
    return g;
}

// A new piece starts at its beginning; the same sheet read again (a reload on save, another
// transposition) keeps the place and zoom. While the new notes are listed, the old stay.
void ScoreView::follow_piece() {
    const session::PieceSummary& piece = session_.piece();
    const bool same_sheet = piece.sheet_name == sheet_name_;
    // The same sheet without a roll means its notes are still being listed. An empty sheet name
    // goes on instead, so that the old roll is cleared.
    if (!piece.roll && same_sheet && !piece.sheet_name.empty()) {
        return;
    }
    // Read before the range changes, because a shorter range would pull the value down at once.
    const int kept = same_sheet ? horizontalScrollBar()->value() : 0;
    roll_ = piece.roll;
    sheet_name_ = piece.sheet_name;
    press_.reset();
    // The chosen indices point into the old roll's measures and mean nothing in the new one; a
    // drag under way is dropped with them.
    chosen_.reset();
    update_scroll_range();
    // Has to follow the new range, as the scroll bar limits the value to the range in force.
    horizontalScrollBar()->setValue(kept);
    viewport()->update();
}

void ScoreView::follow_state() {
    if (session_.state() == session::PlayState::idle) {
        playhead_.reset();
    }
    viewport()->update();
}

// The run says where it is by the sheet's section, measure and step; a repeat plays a
// measure more than once, and the roll finds the playing that follows the one shown.
void ScoreView::follow_position(const performance::RunPosition& where) {
    // A position that arrives once the session is idle would otherwise bring back the playhead
    // that follow_state removed.
    if (!roll_ || session_.state() == session::PlayState::idle) {
        return;
    }
    const auto step = roll_->follow(where.section, where.measure, where.step, playhead_);
    if (!step) {
        return;
    }
    playhead_ = *step;
    keep_in_sight(*playhead_);
    viewport()->update();
}

void ScoreView::keep_in_sight(std::int64_t step) {
    const RollGeometry g = roll_geometry();
    const double x = g.x_of(static_cast<double>(step)) - g.roll_left();
    // In a roll 1000 pixels wide, a playhead past 900 or left of the view scrolls so that it
    // stands at 200. At either end of the piece the scroll bar's range limits the move.
    if (x < 0 || x > g.roll_width() * FOLLOW_UNTIL) {
        horizontalScrollBar()->setValue(static_cast<int>(static_cast<double>(step) * step_width_ -
                                                         g.roll_width() * FOLLOW_FROM));
    }
}

void ScoreView::update_scroll_range() {
    const RollGeometry g = roll_geometry();
    const double width = roll_ ? static_cast<double>(roll_->steps()) * step_width_ : 0.0;
    // The range ends where the last step meets the right edge: 2400 pixels of piece in a roll of
    // 1000 scroll from 0 to 1400. A piece that fits gets an empty range.
    horizontalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(width)) - g.roll_width()));
    horizontalScrollBar()->setPageStep(g.roll_width());
    // One scroll step covers four steps of the piece, but at least one pixel, or a far zoomed-out
    // view would not move at all.
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(step_width_ * 4)));
}

void ScoreView::set_step_width(double width, std::optional<int> anchor_x) {
    const RollGeometry before = roll_geometry();
    const int anchor = anchor_x.value_or(before.roll_left() + before.roll_width() / 2);
    // The step under the anchor has to be worked out with the old width, as it must lie under the
    // same pixel afterwards. With 400 pixels to the anchor and a scroll of 800, width 12 gives
    // step 100; at width 15 the scroll becomes 1500 - 400 = 1100.
    const double step = before.step_at(anchor);
    step_width_ = std::clamp(width, NARROWEST_STEP, WIDEST_STEP);
    // Comes before setValue, or zooming in would be held back by the old, shorter range.
    update_scroll_range();
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(step * step_width_ - (anchor - before.roll_left()))));
    viewport()->update();
}

void ScoreView::zoom_in() {
    set_step_width(step_width_ * ZOOM_STEP);
}

void ScoreView::zoom_out() {
    set_step_width(step_width_ / ZOOM_STEP);
}

void ScoreView::fit_piece() {
    // The check on the steps also prevents a division by zero. The width is still limited by
    // set_step_width, so a very short piece does not fill the view.
    if (roll_ && roll_->steps() > 0) {
        set_step_width(static_cast<double>(roll_geometry().roll_width()) /
                       static_cast<double>(roll_->steps()));
        horizontalScrollBar()->setValue(0);
    }
}

void ScoreView::set_practice_range(std::optional<std::int64_t> start,
                                   std::optional<std::int64_t> loop_to) {
    // Either value may be empty: without a start the whole piece counts as sounded, and without
    // loop_to no loop is shown. Nothing is emitted here, so fields that follow this view's signals
    // can call it without a circle.
    start_ = start;
    loop_to_ = loop_to;
    viewport()->update();
}

// Measures numbered below the start are walked silently, up to the first one that is not.
std::size_t ScoreView::first_sounded() const {
    if (!roll_ || !start_) {
        return 0;
    }
    const auto& measures = roll_->piece().measures;
    // A linear search, as repeats make the numbers go back. For played measures 1 2 1 2 3 and
    // start 2 the result is index 1, and the later 1 counts as sounded. If no measure qualifies,
    // the result is the number of measures.
    const auto first = std::find_if(measures.begin(), measures.end(),
                                    [this](const auto& m) { return m.measure >= *start_; });
    return static_cast<std::size_t>(first - measures.begin());
}

std::optional<std::pair<std::size_t, std::size_t>> ScoreView::loop_measures() const {
    if (!roll_ || !loop_to_) {
        return std::nullopt;
    }
    const auto& measures = roll_->piece().measures;
    const std::size_t first = first_sounded();
    // Takes the first playing of the loop's last measure from the start on: with 1 2 1 2 3, start
    // 2 and loop_to 3 the pair is 1 and 4. A last measure not met from there on gives no loop.
    for (std::size_t index = first; index < measures.size(); ++index) {
        if (measures[index].measure == *loop_to_) {
            return std::pair{first, index};
        }
    }
    return std::nullopt;
}

void ScoreView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    RollScene scene;
    scene.roll = roll_.get();
    scene.geometry = roll_geometry();
    scene.muted = session_.muted_voices();
    scene.playhead = playhead_;
    // A drag under way hides the loop in force until the button is released.
    scene.chosen = chosen_ ? chosen_ : loop_measures();
    scene.first_sounded = first_sounded();
    paint_roll(painter, scene);
}

void ScoreView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The width of the roll sets both the range and the page step, so they are renewed with each
    // resize.
    update_scroll_range();
}

void ScoreView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The keyboard stays in place while the roll moves, so the view is redrawn as a whole and not
    // shifted.
    viewport()->update();
}

std::optional<std::size_t> ScoreView::measure_under(QPoint point) const {
    const RollGeometry g = roll_geometry();
    if (!roll_ || point.x() < g.roll_left()) {
        return std::nullopt;
    }
    const double step = g.step_at(point.x());
    // Tested before the cast, which cuts toward zero and would turn -0.5 into step 0.
    if (step < 0 || step >= static_cast<double>(roll_->steps())) {
        return std::nullopt;
    }
    return roll_->measure_at(static_cast<std::int64_t>(step));
}

std::optional<std::size_t> ScoreView::note_under(QPoint point) const {
    const RollGeometry g = roll_geometry();
    if (!roll_ || point.x() < g.roll_left() || point.y() < g.roll_top()) {
        return std::nullopt;
    }
    const auto step = static_cast<std::int64_t>(std::floor(g.step_at(point.x())));
    const int key = g.key_at(point.y());
    std::optional<std::size_t> found;
    // A window of one step gives the notes at that point. If several share the key, the last one
    // visited is kept.
    roll_->for_notes_in(step, step + 1, [&](std::size_t index) {
        if (roll_->piece().notes[index].pitch == key) {
            found = index;
        }
    });
    return found;
}

QString ScoreView::describe_at(QPoint point) const {
    // A note is more precise than its measure and is tried first. The header and the gaps between
    // notes give the measure, and the keyboard gives an empty text.
    if (const auto index = note_under(point)) {
        const performance::PieceNote& note = roll_->piece().notes[*index];
        return QString::fromStdString(notation::midi_to_name(note.pitch) + "  " +
                                      std::string(voice_name(note.track)) + "  " +
                                      check::cell_address(note.row, note.column));
    }
    if (const auto measure = measure_under(point)) {
        return QString::fromStdString(texts_.t("score_measure") + ' ' +
                                      std::to_string(roll_->piece().measures[*measure].measure));
    }
    return {};
}

void ScoreView::mousePressEvent(QMouseEvent* event) {
    // Only a press on a measure starts a gesture, so move and release can rely on the piece having
    // measures.
    if (event->button() == Qt::LeftButton && measure_under(event->pos())) {
        press_ = event->pos();
        chosen_.reset();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ScoreView::mouseMoveEvent(QMouseEvent* event) {
    // Below 4 pixels, across and down added together, the move is still a click. Once a range is
    // chosen, going back toward the press no longer undoes it.
    if (roll_ && press_ && (event->pos() - *press_).manhattanLength() >= DRAG_DISTANCE) {
        const auto from = measure_under(*press_);
        auto to = measure_under(event->pos());
        if (!to) {
            // Beyond the piece or over the keyboard, the drag reaches to the first measure of the
            // whole piece on the left and to the last on the right.
            to = event->pos().x() < press_->x() ? 0 : roll_->piece().measures.size() - 1;
        }
        if (from) {
            // Puts the indices in order, so a drag to the left gives the same range as one to the
            // right.
            chosen_ = std::minmax(*from, *to);
            viewport()->update();
        }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ScoreView::mouseReleaseEvent(QMouseEvent* event) {
    if (roll_ && press_ && event->button() == Qt::LeftButton) {
        const auto& measures = roll_->piece().measures;
        if (chosen_) {
            std::int64_t low = measures[chosen_->first].measure;
            std::int64_t high = low;
            // The ends of the range need not hold the lowest and highest numbers. In 1 2 3 4 1 2,
            // a drag over the 4 and the following 1 has to give 1 to 4, so each measure is looked
            // at.
            for (std::size_t index = chosen_->first; index <= chosen_->second; ++index) {
                low = std::min(low, measures[index].measure);
                high = std::max(high, measures[index].measure);
            }
            chosen_.reset();  // the loop's fields show it from now on
            emit loop_chosen(low, high);
        } else if (const auto measure = measure_under(*press_)) {
            // A click counts for the measure where the button went down, even if the pointer
            // slipped a little before the release.
            emit start_chosen(measures[*measure].measure);
        }
        press_.reset();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ScoreView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the first press and release before the double click, so that click has already been
    // handled as a choice of start.
    if (const auto index = note_under(event->pos())) {
        const performance::PieceNote& note = roll_->piece().notes[*index];
        const QString address = QString::fromStdString(check::cell_address(note.row, note.column));
        QApplication::clipboard()->setText(address);
        QToolTip::showText(event->globalPosition().toPoint(),
                           QString::fromStdString(texts_.t("score_copied")) + ' ' + address,
                           viewport());
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void ScoreView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Fractions of a notch are kept for fine wheels and touchpads: a delta of 60 zooms by the
        // square root of 1.25, about 1.12.
        const double notches = event->angleDelta().y() / static_cast<double>(WHEEL_NOTCH);
        set_step_width(step_width_ * std::pow(ZOOM_STEP, notches),
                       static_cast<int>(event->position().x()));
        event->accept();
        return;
    }
    // A plain wheel goes along the piece, as the roll has nothing to scroll up or down.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // A notch moves three scroll steps: at 12 pixels a step that is 48 * 3 = 144 pixels.
    // Multiplying before the division keeps small deltas from being cut to zero too early. A
    // positive delta goes back toward the start.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                    delta * horizontalScrollBar()->singleStep() / WHEEL_NOTCH * 3);
    event->accept();
}

void ScoreView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards plus is the shifted equals key, so both zoom in and Shift is not
        // needed.
        case Qt::Key_Equal:
            zoom_in();
            return;
        case Qt::Key_Minus:
            zoom_out();
            return;
        case Qt::Key_0:
            fit_piece();
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

bool ScoreView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = describe_at(help->pos());
        if (text.isEmpty()) {
            // Removes a tip left from a note or measure when the pointer now rests on neither.
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace sorvane::playback
