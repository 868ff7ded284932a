/*
 * Writes a MIDI file as a workbook in a background job, then has the workbook loaded. import_file
 * asks for the two paths and passes them to import, which collects the row map and the files in
 * use before the job starts. The job's function returns a closure with the outcome, and that
 * closure does the logging and the loading.
 */
#include "app/midi_import_action.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "import/midi_import.h"
#include "import/score_workbook.h"
#include "text/placeholder_text.h"
#include "text/worded_error.h"
#include "widgets/file_dialogs.h"

namespace sorvane::app {

namespace {

// What an import came to, for the UI thread.
struct Imported {
    std::vector<text::Words> warnings;
    // Null when the import succeeded.
    std::exception_ptr failure;
};

// A std::exception does not leave this function: it comes back in the result, beside the warnings
// gathered before it.
Imported import_midi(const std::filesystem::path& source, const files::WriteTarget& target,
                     const score::RowMap& row_map) {
    Imported result;
    const auto warn = [&result](const text::Words& warning) { result.warnings.push_back(warning); };
    try {
        import::import_midi_file(source, target, row_map,
                                 import::sheet_name_from(source.stem().string()), {}, warn);
    } catch (const std::exception&) {
        result.failure = std::current_exception();  // told on the UI thread, in its language
    }
    return result;
}

std::filesystem::path to_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

MidiImportAction::MidiImportAction(QWidget* owner, MidiImportSeams seams)
    : owner_(owner), seams_(std::move(seams)) {}

void MidiImportAction::import_file() {
    // A request during a running import is dropped without a message.
    if (job_.busy() || seams_.dialogs == nullptr) {
        return;
    }
    const auto source =
        seams_.dialogs->open_file(owner_, {QStringLiteral("MIDI files (*.mid *.midi)"), {}});
    if (!source || source->isEmpty()) {
        return;
    }
    const QFileInfo midi(*source);
    // The suggestion keeps all but the last suffix and the source's folder: /music/song.v2.mid
    // leads to song.v2.xlsx in /music.
    const auto target =
        seams_.dialogs->save_file(owner_, {midi.completeBaseName() + QStringLiteral(".xlsx"),
                                           QStringLiteral("Excel files (*.xlsx)"),
                                           QStringLiteral("xlsx"), midi.absolutePath()});
    if (target && !target->isEmpty()) {
        import(*source, *target);
    }
}

void MidiImportAction::import(const QString& source, const QString& target) {
    auto row_map = seams_.row_map ? seams_.row_map() : nullptr;
    // No callback, or a null map from it, falls back to a default RowMap, so the job can
    // dereference the pointer without a check.
    if (!row_map) {
        row_map = std::make_shared<const score::RowMap>();
    }
    files::WriteTarget written(to_path(target));
    if (seams_.files_in_use) {
        written.keep = seams_.files_in_use();
    }
    // The worker gets copies of all it needs and leaves seams_ to the returned closure. The shared
    // pointer keeps the row map alive while the worker reads it.
    const bool started = job_.start([this, source, target, written, row_map](session::JobTask&) {
        auto result = std::make_shared<Imported>(import_midi(to_path(source), written, *row_map));
        return [this, result, target] {
            // Warnings are logged first, even when the import failed after them.
            for (const text::Words& warning : result->warnings) {
                seams_.log(text::fill_placeholders(seams_.text("import_warning"),
                                                   {warning.in(seams_.text)}));
            }
            if (result->failure) {
                seams_.log("Error: " + text::failure_in_words(result->failure, seams_.text));
                return;
            }
            seams_.log(seams_.text("msg_midi_imported") +
                       QFileInfo(target).fileName().toStdString());
            seams_.load(target);
        };
    });
    if (!started) {
        seams_.log("Error: the import could not be started");
    }
}

}  // namespace sorvane::app
