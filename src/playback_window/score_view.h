#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "performance/piece_roll.h"
#include "playback_window/roll_geometry.h"
#include "playback_window/window_texts.h"
#include "session/playback_session.h"

// The piece shown as a piano roll that follows the run: a click on a measure makes it the
// start, a drag over measures makes them the loop, a note tells its name, voice and cell,
// a double-click copies the cell's address, and Ctrl+wheel or the keys zoom.
namespace sorvane::playback {

class ScoreView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    ScoreView(session::PlaybackSession& session, WindowTexts texts, QWidget* parent = nullptr);

    // Pixels a step; the view keeps `anchor_x` (a viewport position) on the same music.
    double step_width() const { return step_width_; }
    void set_step_width(double width, std::optional<int> anchor_x = std::nullopt);
    void zoom_in();
    void zoom_out();
    // The whole piece in the width of the view.
    void fit_piece();

    // What the view shows: the piece's roll, the playhead's step while a run plays.
    const performance::PieceRoll* roll() const { return roll_.get(); }
    std::optional<std::int64_t> playhead() const { return playhead_; }
    RollGeometry roll_geometry() const;

    // Where the run starts and where each pass of a loop ends, as the window's fields say;
    // none where a field says nothing readable.
    void set_practice_range(std::optional<std::int64_t> start, std::optional<std::int64_t> loop_to);
    // The played measures the loop covers, first and last; none without a loop.
    std::optional<std::pair<std::size_t, std::size_t>> loop_measures() const;
    // The first played measure the run sounds.
    std::size_t first_sounded() const;

    // The note's tooltip text at a viewport point, or the measure's; empty over nothing.
    QString describe_at(QPoint point) const;

  signals:
    // A click on a measure: the sheet's number of the measure.
    void start_chosen(std::int64_t measure);
    // A drag over measures: the lowest and highest sheet numbers among them.
    void loop_chosen(std::int64_t start, std::int64_t end);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void follow_piece();
    void follow_position(const performance::RunPosition& where);
    void follow_state();
    void update_scroll_range();
    void keep_in_sight(std::int64_t step);
    std::optional<std::size_t> measure_under(QPoint point) const;
    std::optional<std::size_t> note_under(QPoint point) const;

    session::PlaybackSession& session_;
    WindowTexts texts_;
    std::shared_ptr<const performance::PieceRoll> roll_;
    std::string sheet_name_;
    double step_width_ = 12.0;
    std::optional<std::int64_t> playhead_;
    // A press on the roll and the measures a drag from it covers.
    std::optional<QPoint> press_;
    std::optional<std::pair<std::size_t, std::size_t>> chosen_;
    std::optional<std::int64_t> start_;
    std::optional<std::int64_t> loop_to_;
};

}  // namespace sorvane::playback
