#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "files/file_aside.h"
#include "score/row_map.h"
#include "session/background_job.h"

class QWidget;

namespace sorvane::widgets {
class FileDialogs;
}

// Import MIDI File… of the main window: a Standard MIDI File written as a score workbook in
// the row map's notation and layout, beside it or where the user says, read off the UI
// thread, then loaded ready to play.
namespace sorvane::app {

struct MidiImportSeams {
    widgets::FileDialogs* dialogs = nullptr;
    std::function<std::shared_ptr<const score::RowMap>()> row_map;
    std::function<std::string(std::string_view key)> text;
    std::function<void(const std::string& line)> log;
    std::function<void(const QString& path)> load;  // loads the written workbook
    files::FilesInUse files_in_use;                 // what the workbook may not replace
};

class MidiImportAction : public QObject {
    Q_OBJECT

  public:
    MidiImportAction(QWidget* owner, MidiImportSeams seams);

    // Asks for a MIDI file and where to write its workbook, then imports it in the
    // background. The log gets each warning, then the workbook written (and the workbook
    // loads) or "Error: " and the reason. One import at a time.
    void import_file();
    // Imports `source` into `target` in the background, as import_file does once asked.
    void import(const QString& source, const QString& target);

    bool busy() const { return job_.busy(); }

  private:
    QWidget* owner_;
    MidiImportSeams seams_;
    // Last, so that an import under way stops before anything it reports to goes away.
    session::BackgroundJob job_{this};
};

}  // namespace sorvane::app
