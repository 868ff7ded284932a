#pragma once

#include "app/file_dialogs.h"

// The file dialogs of the program: Qt's own, modal and owned by a window.
namespace sorvane::app {

class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<QString> open_file(QWidget* owner, const OpenFileRequest& request) override;
    std::optional<QString> save_file(QWidget* owner, const SaveFileRequest& request) override;
};

}  // namespace sorvane::app
