#pragma once

#include <QObject>

// The keys of the main window's operations, which work in both windows: Ctrl+O loads a
// sheet file, Ctrl+S saves the log, Ctrl+L clears it. The buttons' tool tips name them, in
// the current language.
namespace sorvane::app {

class SorvaneApp;

class MainShortcuts : public QObject {
    Q_OBJECT

  public:
    // Lives as long as `app`'s main window and follows its language switches.
    explicit MainShortcuts(SorvaneApp& app);

  private:
    void add_key(const QKeySequence& keys, void (SorvaneApp::*action)());
    void relabel();

    SorvaneApp& app_;
};

}  // namespace sorvane::app
