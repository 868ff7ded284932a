#pragma once

#include <QString>
#include <memory>
#include <string_view>

class QTranslator;

// Qt's own texts (file dialogs, standard buttons, context menus) in the interface's
// language: Japanese from Qt's catalogue while the interface is Japanese, Qt's English
// otherwise.
namespace sorvane::app {

class QtTranslation {
  public:
    // Looks for qtbase_ja.qm in `folder`, Qt's translations folder in the program.
    explicit QtTranslation(QString folder);
    // Removes the catalogue from the application.
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // Installs the Japanese catalogue for "jp" and removes it for any other language. A
    // folder without the catalogue leaves Qt's English in place; that is no error.
    void follow(std::string_view lang);

    // Whether the Japanese catalogue is installed now.
    bool installed() const { return installed_; }

  private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
    bool installed_ = false;
};

}  // namespace sorvane::app
