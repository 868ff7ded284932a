/*
 * Checks one sheet in the background and lists what it finds in a table. The constructor builds
 * the widgets and starts the job; its delivery, or the constructor itself when no job starts,
 * hands the findings to show_findings, which keeps them and fills the table. From then on a table
 * row is an index into the kept findings, which is how choosing a row finds the address to show
 * and copy. Saving writes the same kept findings, not the table's cells.
 */
#include "playback_window/check_dialog.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>

#include "check/sheet_checker.h"
#include "files/file_aside.h"
#include "text/worded_error.h"
#include "widgets/file_dialogs.h"

namespace sorvane::playback {

namespace {

constexpr int ADDRESS_SCALE = 2;  // the chosen address reads at a glance

// The size is passed along because a string_view need not end in a null character.
QString to_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CheckDialog::CheckDialog(std::shared_ptr<const xlsx::Worksheet> ws,
                         std::shared_ptr<const score::RowMap> row_map, const QString& sheet_name,
                         const WindowTexts& texts, widgets::FileDialogs* dialogs,
                         files::FilesInUse files_in_use, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      dialogs_(dialogs),
      files_in_use_(std::move(files_in_use)),
      sheet_name_(sheet_name.toStdString()) {
    setWindowTitle(qt("chk_title") + QStringLiteral(": ") + sheet_name);
    auto* column = new QVBoxLayout(this);
    finding_table = new QTableWidget(this);
    column->addWidget(finding_table);
    address_label = new QLabel(this);
    QFont large = address_label->font();
    large.setPointSizeF(large.pointSizeF() * ADDRESS_SCALE);
    large.setBold(true);
    address_label->setFont(large);
    address_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(address_label);
    status_label = new QLabel(this);
    column->addWidget(status_label);
    busy_bar = new QProgressBar(this);
    // Equal limits make Qt draw a moving busy bar instead of a share done.
    busy_bar->setRange(0, 0);  // under way, for as long as it takes
    busy_bar->setTextVisible(false);
    column->addWidget(busy_bar);
    auto* buttons = new QHBoxLayout;
    save_button = new QPushButton(qt("chk_btn_save"), this);
    // Stays disabled until show_findings runs, so that an unfinished check cannot be saved as an
    // empty list.
    save_button->setEnabled(false);
    close_button = new QPushButton(qt("btn_close"), this);
    buttons->addStretch();
    buttons->addWidget(save_button);
    buttons->addWidget(close_button);
    column->addLayout(buttons);
    // A click on the row that is already current changes no current cell, so only this signal lets
    // the user copy that address again.
    connect(finding_table, &QTableWidget::cellClicked, this,
            [this](int row, int /*column*/) { show_finding(row); });
    // The keyboard goes through the list as the mouse does: the arrows show and copy each
    // address, Ctrl+C copies the chosen one again, and Enter saves nothing.
    connect(finding_table, &QTableWidget::currentCellChanged, this,
            [this](int row, int /*column*/, int previous, int /*previous_column*/) {
                // A move from a finding to another; the list's first focus, which makes a
                // finding current on its own, copies nothing.
                if (previous >= 0 && row != previous) {
                    // Moving sideways keeps `row` equal to `previous`, so the address is not
                    // copied once more for each column passed.
                    show_finding(row);
                }
            });
    // With no current cell, currentRow() is -1, which show_finding ignores.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this,
            [this] { show_finding(finding_table->currentRow()); });
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // list would then click one of them.
    for (QPushButton* button : {save_button, close_button}) {
        button->setAutoDefault(false);
    }
    connect(save_button, &QPushButton::clicked, this, &CheckDialog::save_list);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 420);

    // The largest sheets take seconds to walk and hundreds of MB to keep: never on the UI
    // thread.
    status_label->setText(qt("chk_running"));
    // The worker gets its own copy of the language and shares ownership of the sheet and the row
    // map, so the check itself reads no member of the dialog.
    const std::string language(texts_.lang());
    const bool started = job_.start(
        [this, ws, row_map, language](session::JobTask& task) -> session::BackgroundJob::Delivery {
            // Held by a shared pointer, so that copying the delivery does not copy the list.
            auto findings = std::make_shared<std::vector<check::Finding>>(
                check::check_sheet(*ws, *row_map, language, task.control));
            // show_findings changes widgets, so the delivery has to run on the UI thread. It moves
            // the list out, which makes it good for one call only.
            return [this, findings] { show_findings(std::move(*findings)); };
        });
    // Here the check runs inside the constructor and without a task control, so it cannot be ended
    // early, and the table is filled by the time the constructor returns.
    if (!started) {
        // Out of threads: the check is still worth the wait.
        show_findings(check::check_sheet(*ws, *row_map, language));
    }
}

// The findings are stored before fill_table reads them.
void CheckDialog::show_findings(std::vector<check::Finding> findings) {
    findings_ = std::move(findings);
    busy_bar->hide();
    // An empty list can be saved too, and gives an empty file.
    save_button->setEnabled(dialogs_ != nullptr);
    fill_table();
}

// Rows keep the order of `findings_`; sorting the table on its own would make show_finding copy
// the address of another finding.
void CheckDialog::fill_table() {
    finding_table->setColumnCount(4);
    finding_table->setHorizontalHeaderLabels(
        {qt("chk_col_address"), qt("chk_col_row"), qt("chk_col_text"), qt("chk_col_message")});
    // The row and column counts are set before the items, since an item can only go into a cell
    // that exists.
    finding_table->setRowCount(static_cast<int>(findings_.size()));
    finding_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    finding_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    finding_table->setSelectionMode(QAbstractItemView::SingleSelection);
    finding_table->horizontalHeader()->setStretchLastSection(true);
    finding_table->verticalHeader()->hide();
    for (int row = 0; row < finding_table->rowCount(); ++row) {
        const check::Finding& finding = findings_[static_cast<std::size_t>(row)];
        // The order has to match the header labels above. The views only borrow from the finding;
        // to_qt copies the text for the item.
        const std::string_view cells[] = {finding.address, finding.row_name, finding.text,
                                          finding.message};
        for (int column = 0; column < 4; ++column) {
            finding_table->setItem(row, column, new QTableWidgetItem(to_qt(cells[column])));
        }
    }
    finding_table->resizeColumnsToContents();
    // The status depends on has_problems, not on the number of rows.
    status_label->setText(check::has_problems(findings_) ? QString() : qt("chk_none"));
}

void CheckDialog::show_finding(int row) {
    // Turns away -1, which stands for no current row, and every row while the findings are still
    // to come.
    if (row < 0 || row >= static_cast<int>(findings_.size())) {
        return;
    }
    const QString address = to_qt(findings_[static_cast<std::size_t>(row)].address);
    address_label->setText(address);
    QGuiApplication::clipboard()->setText(address);
    status_label->setText(qt("chk_copied").replace(QStringLiteral("{}"), address));
}

void CheckDialog::save_list() {
    // The button is disabled in this case, but the method is public and can be called without it.
    if (dialogs_ == nullptr) {
        return;
    }
    const auto path = dialogs_->save_file(this, {QStringLiteral("sheet_check.txt"),
                                                 QStringLiteral("Text files (*.txt)"),
                                                 QStringLiteral("txt"),
                                                 {}});
    if (!path) {
        return;
    }
    std::string list;
    for (const check::Finding& finding : findings_) {
        // Each address names its sheet, as sorvane-play --check writes it.
        list += check::finding_line(finding, sheet_name_) + '\n';
    }
    // Written aside and renamed, so that a failure leaves the file that was there whole.
    try {
        // Going through UTF-16 lets the path class convert the name to the system's own encoding,
        // so that accented letters are kept.
        files::WriteTarget target(std::filesystem::path(path->toStdU16String()));
        // Asked at each save, not when the dialog opens, so that the answer is current.
        if (files_in_use_) {
            target.keep = files_in_use_();
        }
        files::write_file_aside(target, [&](std::ostream& out) { out << list; });
    } catch (const std::exception& failure) {
        // The findings stay as they are, so the user can try again with another file.
        status_label->setText(QStringLiteral("Error: ") +
                              QString::fromStdString(text::failure_in_words(failure, texts_.t)));
        return;
    }
    status_label->setText(*path);
}

QString CheckDialog::qt(std::string_view key) const {
    return QString::fromStdString(texts_.t(key));
}

}  // namespace sorvane::playback
