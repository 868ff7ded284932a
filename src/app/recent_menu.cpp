/*
 * Shows the stored list of recent workbooks as a button's drop-down menu. The settings hold the
 * only list: adding a file, dropping the missing ones and clearing all write there, and the menu
 * is filled from them afresh each time it is about to open, so a write needn't touch it. A chosen
 * entry goes to the callback given at construction. A separate helper fits such a button into
 * another widget's row.
 */
#include "app/recent_menu.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "app/app_settings.h"
#include "app/recent_files.h"
#include "texts/interface_texts.h"

namespace sorvane::app {

namespace {

// Searches depth first for the box layout that holds `widget` directly. Items that are widgets or
// spacers have no layout, so the call for them ends at the null test.
QBoxLayout* row_holding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) {
        return nullptr;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box != nullptr && box->indexOf(widget) >= 0) {
        return box;
    }
    for (int at = 0; at < layout->count(); ++at) {
        if (QBoxLayout* found = row_holding(layout->itemAt(at)->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

RecentMenu::RecentMenu(AppSettings& settings, TextLookup t, OpenFile open, QWidget* parent)
    : QToolButton(parent),
      settings_(settings),
      t_(std::move(t)),
      open_(std::move(open)),
      menu_(new QMenu(this)) {
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    // Each label is set in turn just to be measured by `sizeHint`; `relabel` below puts the
    // current one back. The fixed width keeps the row from shifting when the language changes.
    int width = 0;
    for (const std::string_view lang : {"jp", "en"}) {
        const std::string_view label = texts::text_for(lang, "btn_recent");
        setText(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
        width = std::max(width, sizeHint().width());
    }
    // Room for the menu's arrow after the longer label, so that it is not crammed against it.
    setFixedWidth(width + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this));
    connect(menu_, &QMenu::aboutToShow, this, &RecentMenu::rebuild);
    relabel();
}

void RecentMenu::add(const QString& path) {
    keep(with_recent(settings_.list(Setting::recent_files), path));
}

void RecentMenu::keep(const QStringList& recent) {
    settings_.set(Setting::recent_files, recent);
}

void RecentMenu::relabel() {
    setText(t_("btn_recent"));
    rebuild();
}

void RecentMenu::rebuild() {
    // Clearing also deletes the actions the menu owns, and their connections with them, so
    // rebuilding doesn't pile them up.
    menu_->clear();
    const QStringList recent = settings_.list(Setting::recent_files);
    // The names are gathered first because a label depends on the whole list, later entries
    // included.
    QStringList names;
    for (const QString& path : recent) {
        names << QFileInfo(path).fileName();
    }
    for (const QString& path : recent) {
        const QFileInfo file(path);
        const bool gone = !file.isFile();
        // Two files of one name are told apart by their folders.
        QString label = file.fileName();
        // The count includes the entry itself, so 1 means a unique name; a/x.xlsx and b/x.xlsx
        // count 2, and both show their folders.
        if (names.count(label) > 1) {
            label += QStringLiteral("  \u2014  ") + QDir::toNativeSeparators(file.absolutePath());
        }
        QAction* entry = menu_->addAction(gone ? label + " " + t_("recent_missing") : label);
        entry->setToolTip(path);
        entry->setEnabled(!gone);
        // `path` is captured by value, since the list it comes from is gone by the time the entry
        // is chosen.
        connect(entry, &QAction::triggered, this, [this, path] { open_(path); });
    }
    if (recent.isEmpty()) {
        menu_->addAction(t_("recent_none"))->setEnabled(false);
    }
    menu_->setToolTipsVisible(true);
    menu_->addSeparator();
    connect(menu_->addAction(t_("recent_remove_missing")), &QAction::triggered, this,
            [this] { keep(without_missing(settings_.list(Setting::recent_files))); });
    connect(menu_->addAction(t_("recent_clear")), &QAction::triggered, this, [this] { keep({}); });
}

void place_beside(QWidget* anchor, QWidget* extra) {
    QWidget* window = anchor->parentWidget();
    QBoxLayout* row = row_holding(window != nullptr ? window->layout() : nullptr, anchor);
    if (row == nullptr) {
        return;
    }
    // No taller than the anchor, so that the row keeps its height.
    extra->setFixedHeight(std::min(extra->sizeHint().height(), anchor->sizeHint().height()));
    // Stretches at both ends, not the anchor's own centring, keep the pair together.
    row->setAlignment(anchor, {});
    // The space goes in at the anchor's index and so lands on its left. With an extra 80 wide, the
    // anchor has 80 on both sides between equal stretches. The width is read once, so `extra` must
    // have its final width by now.
    row->insertSpacing(row->indexOf(anchor), extra->width());
    row->insertStretch(0);
    row->addWidget(extra);
    row->addStretch();
}

}  // namespace sorvane::app
