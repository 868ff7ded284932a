#pragma once

#include <QString>
#include <optional>

class QWidget;

// The file dialogs the program shows, behind an interface so that tests can answer them.
namespace sorvane::widgets {

// A file-open dialog: one file type, no title.
struct OpenFileRequest {
    QString filter;  // e.g. "Excel files (*.xlsx)"
    QString folder;  // where it opens; empty for the dialog's own choice
};

// A file-save dialog with a suggested name, one file type and a default suffix.
struct SaveFileRequest {
    QString suggested_name;
    QString filter;          // e.g. "Text files (*.txt)"
    QString default_suffix;  // without the dot, e.g. "txt"
    QString folder;          // where it opens; empty for the dialog's own choice
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> open_file(QWidget* owner, const OpenFileRequest& request) = 0;
    // The chosen path with the default suffix added when it had none, or nothing on cancel.
    virtual std::optional<QString> save_file(QWidget* owner, const SaveFileRequest& request) = 0;
};

}  // namespace sorvane::widgets
