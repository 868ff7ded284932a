#pragma once

#include <QToolButton>
#include <functional>
#include <string_view>

class QMenu;

// The "Recent" button beside Load Sheet File: its menu lists the recently loaded
// workbooks, a file that is gone greyed and marked, and offers to drop those or all.
namespace sorvane::app {

class AppSettings;

class RecentMenu : public QToolButton {
    Q_OBJECT

  public:
    using TextLookup = std::function<QString(std::string_view key)>;
    using OpenFile = std::function<void(const QString& path)>;

    // Keeps the list in `settings`; `open` loads a chosen entry. Wide enough for its label
    // in either language.
    RecentMenu(AppSettings& settings, TextLookup t, OpenFile open, QWidget* parent);

    // Puts `path` first in the list.
    void add(const QString& path);

    // Builds the menu from the list as the files are now; the menu does so as it opens.
    void rebuild();

    // Labels the button and the menu in the current language.
    void relabel();

    QMenu* recent_list() const { return menu_; }

  private:
    void keep(const QStringList& recent);

    AppSettings& settings_;
    TextLookup t_;
    OpenFile open_;
    QMenu* menu_;
};

// Puts `extra` right of `anchor` in the row that holds `anchor`, with a space as wide on
// its left, so that `anchor` stays centred where it was.
void place_beside(QWidget* anchor, QWidget* extra);

}  // namespace sorvane::app
