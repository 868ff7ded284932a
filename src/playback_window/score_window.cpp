#include "playback_window/score_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "playback_window/score_view.h"
#include "widgets/screen_fit.h"

namespace sorvane::playback {

namespace {

constexpr int WIDEST = 1100;
constexpr int HEIGHT = 340;
constexpr int LOWEST = 200;  // the roll and its header, readable

}  // namespace

ScoreWindow::ScoreWindow(session::PlaybackSession& session, WindowTexts texts, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), texts_(std::move(texts)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* header = new QHBoxLayout;
    sheet_label = new QLabel(this);
    hint_label = new QLabel(this);
    hint_label->setForegroundRole(QPalette::PlaceholderText);
    // The hint gives way to the buttons in a narrow window.
    hint_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    btn_zoom_out = new QPushButton(QStringLiteral("−"), this);
    btn_zoom_in = new QPushButton(QStringLiteral("+"), this);
    btn_fit = new QPushButton(this);
    header->addWidget(sheet_label);
    header->addSpacing(12);
    header->addWidget(hint_label, 1);
    for (QPushButton* button : {btn_zoom_out, btn_zoom_in, btn_fit}) {
        button->setFocusPolicy(Qt::NoFocus);
        header->addWidget(button);
    }
    column->addLayout(header);
    view = new ScoreView(session_, texts_, this);
    column->addWidget(view, 1);
    connect(btn_zoom_out, &QPushButton::clicked, view, &ScoreView::zoom_out);
    connect(btn_zoom_in, &QPushButton::clicked, view, &ScoreView::zoom_in);
    connect(btn_fit, &QPushButton::clicked, view, &ScoreView::fit_piece);
    connect(&session_, &session::PlaybackSession::piece_changed, this, &ScoreWindow::relabel);
    connect(&session_, &session::PlaybackSession::language_changed, this, &ScoreWindow::relabel);

    // As wide as the screen allows up to a long line of measures, along its lower edge.
    // Below the program's windows when there is room for it there (on 1024x768 too),
    // else it takes its height over them.
    const QRect area = widgets::available_area(parent);
    int below = area.top();
    for (const QWidget* window = parent; window != nullptr; window = window->parentWidget()) {
        below = std::max(below, window->window()->frameGeometry().bottom() + 1);
    }
    const int free = area.bottom() + 1 - below;
    const int height =
        free >= LOWEST ? std::min(HEIGHT, free) : std::min(HEIGHT, area.height() / 2);
    const QSize size(std::min(WIDEST, area.width()), height);
    resize(size);
    if (!area.isEmpty()) {
        move(area.left() + (area.width() - size.width()) / 2, area.bottom() + 1 - size.height());
    }
    relabel();
}

QString ScoreWindow::qt(std::string_view key) const {
    return QString::fromStdString(texts_.t(key));
}

void ScoreWindow::relabel() {
    setWindowTitle(qt("score_title"));
    const std::string& sheet = session_.piece().sheet_name;
    sheet_label->setText(sheet.empty() ? QString() : QString::fromStdString(sheet));
    hint_label->setText(qt("score_hint"));
    btn_fit->setText(qt("score_fit"));
    view->viewport()->update();
}

}  // namespace sorvane::playback
