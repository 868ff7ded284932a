#pragma once

#include <QDialog>
#include <vector>

#include "check/finding.h"
#include "playback_window/window_texts.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace sorvane::widgets {
class FileDialogs;
}

// The findings of one sheet check: a list of address, row, text and message. Clicking a
// finding shows its address large and copies it to the clipboard, so that the user can go
// to the cell in the spreadsheet; the list can be saved as a text file.
namespace sorvane::playback {

class CheckDialog : public QDialog {
    Q_OBJECT

  public:
    // Shows `findings` of the sheet `sheet_name` in the current language. `dialogs` may be
    // null: the list then cannot be saved.
    CheckDialog(std::vector<check::Finding> findings, const QString& sheet_name,
                const WindowTexts& texts, widgets::FileDialogs* dialogs, QWidget* parent);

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

  private:
    void fill_table();
    QString qt(std::string_view key) const;

    std::vector<check::Finding> findings_;
    WindowTexts texts_;
    widgets::FileDialogs* dialogs_;
};

}  // namespace sorvane::playback
