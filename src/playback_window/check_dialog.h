#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "check/finding.h"
#include "files/file_aside.h"
#include "playback_window/window_texts.h"
#include "score/row_map.h"
#include "session/background_job.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::widgets {
class FileDialogs;
}

// The findings of one sheet check: a list of address, row, text and message. Clicking a
// finding shows its address large and copies it to the clipboard, so that the user can go
// to the cell in the spreadsheet; the list can be saved as a text file. The check runs on a
// worker while the dialog shows that it is under way; closing the dialog ends it.
namespace sorvane::playback {

class CheckDialog : public QDialog {
    Q_OBJECT

  public:
    // Checks `ws`, the sheet `sheet_name`, against `row_map` and shows the findings in the
    // current language. `dialogs` may be null: the list then cannot be saved.
    CheckDialog(std::shared_ptr<const xlsx::Worksheet> ws,
                std::shared_ptr<const score::RowMap> row_map, const QString& sheet_name,
                const WindowTexts& texts, widgets::FileDialogs* dialogs,
                files::FilesInUse files_in_use, QWidget* parent);

    // Whether the check is still under way.
    bool checking() const { return job_.busy(); }

    // Shows the address of the finding in `row` and copies it to the clipboard.
    void show_finding(int row);
    // Asks for a file and writes one line per finding to it, the status telling the
    // outcome.
    void save_list();

    QTableWidget* finding_table = nullptr;
    QLabel* address_label = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* close_button = nullptr;
    QProgressBar* busy_bar = nullptr;  // shown while the check is under way

  private:
    void show_findings(std::vector<check::Finding> findings);
    void fill_table();
    QString qt(std::string_view key) const;

    std::vector<check::Finding> findings_;
    WindowTexts texts_;
    widgets::FileDialogs* dialogs_;
    files::FilesInUse files_in_use_;  // what Save List may not replace
    std::string sheet_name_;
    // Last, so that the check stops before anything it reports to goes away.
    session::BackgroundJob job_{this};
};

}  // namespace sorvane::playback
