#pragma once

#include "widgets/file_dialogs.h"

// The file dialogs of the program: Qt's own, modal and owned by a window.
namespace sorvane::app {

class QtFileDialogs final : public widgets::FileDialogs {
  public:
    std::optional<QString> open_file(QWidget* owner,
                                     const widgets::OpenFileRequest& request) override;
    std::optional<QString> save_file(QWidget* owner,
                                     const widgets::SaveFileRequest& request) override;
};

}  // namespace sorvane::app
