#include "session/piece_survey.h"

namespace sorvane::session {

PieceSurvey::PieceSurvey(QObject* parent) : QObject(parent) {}

void PieceSurvey::show(const std::optional<RunRequest>& piece,
                       std::shared_ptr<const score::RowMap> row_map) {
    std::optional<Key> key;
    if (piece && piece->ws) {
        const auto& settings = piece->settings;
        key = Key{piece->ws,
                  row_map,
                  settings.speed_factor,
                  settings.start_msr,
                  settings.transpose,
                  settings.volume,
                  settings.inst_name,
                  settings.practice.loop_to,
                  settings.practice.count_in};
    }
    if (key == key_) {
        return;
    }
    key_ = key;
    job_.cancel();
    summary_ = PieceSummary{key ? piece->sheet_name : std::string(), std::nullopt, nullptr,
                            key ? piece->settings.practice.loop_to : std::nullopt};
    if (key) {
        start(*piece, std::move(row_map));
    }
    emit changed();
}

// A sheet of hundreds of thousands of columns takes a noticeable time to walk, so the
// walk never runs on the UI thread.
void PieceSurvey::start(const RunRequest& piece, std::shared_ptr<const score::RowMap> row_map) {
    job_.start([this, ws = piece.ws, row_map = std::move(row_map),
                settings = piece.settings](JobTask& task) -> BackgroundJob::Delivery {
        auto length = performance::measure_performance(*ws, *row_map, settings, task.control);
        // The roll shows the whole piece, so that a measure before the start can be chosen;
        // the view marks where the run starts and loops.
        performance::RunSettings whole_piece = settings;
        whole_piece.start_msr = 1;
        whole_piece.practice.loop_to.reset();
        auto roll = std::make_shared<const performance::PieceRoll>(
            std::make_shared<const performance::PieceNotes>(
                performance::piece_notes(*ws, *row_map, whole_piece, task.control)));
        return [this, length, roll = std::move(roll)] {
            summary_.length = length;
            summary_.roll = roll;
            emit changed();
        };
    });
}

}  // namespace sorvane::session
