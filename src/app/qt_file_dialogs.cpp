/*
 * Runs a modal file dialog for opening or saving and gives back one path, or nothing. Each request
 * sets up a dialog of its own, and both share the helpers for the starting folder and the result.
 */
#include "app/qt_file_dialogs.h"

#include <QFileDialog>

namespace sorvane::app {

namespace {

// An empty folder leaves the dialog at the directory Qt picks.
void open_in(QFileDialog& dialog, const QString& folder) {
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
}

// Cancelling and accepting without a selection both give no path, so `front` is never called on an
// empty list.
std::optional<QString> chosen_file(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> QtFileDialogs::open_file(QWidget* owner,
                                                const widgets::OpenFileRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(request.filter);
    open_in(dialog, request.folder);
    return chosen_file(dialog);
}

std::optional<QString> QtFileDialogs::save_file(QWidget* owner,
                                                const widgets::SaveFileRequest& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Unlike ExistingFile, this lets the user type a name that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.default_suffix);
    open_in(dialog, request.folder);
    dialog.selectFile(request.suggested_name);
    return chosen_file(dialog);
}

}  // namespace sorvane::app
