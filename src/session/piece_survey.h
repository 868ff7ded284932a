#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "performance/performance_length.h"
#include "performance/piece_notes.h"
#include "performance/piece_roll.h"
#include "score/row_map.h"
#include "session/background_job.h"
#include "session/run_request.h"

// The piece a display shows: its sheet, how long it plays and the notes it strikes,
// measured off the UI thread.
namespace sorvane::session {

struct PieceSummary {
    std::string sheet_name;  // empty: no piece
    // The length, once measured; none while it is being measured.
    std::optional<performance::PerformanceLength> length;
    // Every note of the whole piece (from its first measure, without a loop) as the run
    // strikes it, laid out for a piano roll, once listed with the length; null until then.
    std::shared_ptr<const performance::PieceRoll> roll;
    // The measure a loop ends at: the length is then that of one pass, from the start
    // measure to the end of this one.
    std::optional<std::int64_t> loop_to;
};

class PieceSurvey : public QObject {
    Q_OBJECT

  public:
    explicit PieceSurvey(QObject* parent = nullptr);

    // UI thread: `piece` is shown from now on, measured against `row_map` on a worker
    // unless it is the piece shown already (the same sheet, row map and settings that
    // change its notes). None shows nothing. A measuring still under way is stopped and its
    // result dropped: only the newest piece's length and notes are ever shown.
    void show(const std::optional<RunRequest>& piece, std::shared_ptr<const score::RowMap> row_map);

    const PieceSummary& summary() const { return summary_; }

  signals:
    // The piece shown, or its length, changed.
    void changed();

  private:
    // What makes two pieces play alike, note for note. The key holds the sheet and the row
    // map, so that neither address can be reused by another while it is compared.
    struct Key {
        std::shared_ptr<const xlsx::Worksheet> ws;
        std::shared_ptr<const score::RowMap> row_map;
        double speed_factor = 0;
        std::int64_t start_msr = 0;
        std::int64_t transpose = 0;
        std::int64_t volume = 0;
        std::string inst_name;
        std::optional<std::int64_t> loop_to;
        bool count_in = false;
        friend bool operator==(const Key&, const Key&) = default;
    };

    void start(const RunRequest& piece, std::shared_ptr<const score::RowMap> row_map);

    PieceSummary summary_;
    std::optional<Key> key_;
    // Last, so that its workers stop before anything they deliver to goes away.
    BackgroundJob job_{this};
};

}  // namespace sorvane::session
