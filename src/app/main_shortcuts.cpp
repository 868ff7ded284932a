/*
 * Ties three key combinations to operations of the application object and keeps three tool tips in
 * the current language. The object and its shortcuts are children of the main window, so Qt
 * deletes them with it.
 */
#include "app/main_shortcuts.h"

#include <QPushButton>
#include <QShortcut>

#include "app/sorvane_app.h"

namespace sorvane::app {

MainShortcuts::MainShortcuts(SorvaneApp& app) : QObject(app.root()), app_(app) {
    add_key(QKeySequence(Qt::CTRL | Qt::Key_O), &SorvaneApp::open_file);
    add_key(QKeySequence(Qt::CTRL | Qt::Key_S), &SorvaneApp::save_log);
    add_key(QKeySequence(Qt::CTRL | Qt::Key_L), &SorvaneApp::clear_log);
    connect(&app.session(), &session::PlaybackSession::language_changed, this,
            &MainShortcuts::relabel);
    // The signal reports later switches only, so the first texts are set here. The buttons are
    // used unchecked: create_menu must have run before.
    relabel();
}

void MainShortcuts::add_key(const QKeySequence& keys, void (SorvaneApp::*action)()) {
    auto* shortcut = new QShortcut(keys, app_.root());
    // The playback window has no buttons of its own for these.
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, &app_, action);
}

void MainShortcuts::relabel() {
    MainWindow* root = app_.root();
    const auto tip = [this](std::string_view key) { return QString::fromStdString(app_.t(key)); };
    root->btn_load->setToolTip(tip("tip_load"));
    root->btn_save_log->setToolTip(tip("tip_save_log"));
    root->btn_clear_log->setToolTip(tip("tip_clear_log"));
}

}  // namespace sorvane::app
