// Both windows at every size from their least up to a large screen, in both languages and
// with the default font and one half as large again: no visible widget overlaps another,
// reaches past its window or its frame, or is squeezed below the size it needs. And what
// a window grows goes to its lists and its log.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "program_fixture.h"

namespace sorvane::playback {

using test::ProgramFixture;

namespace {

// A widget the user sees as one thing: a control, a label, a list or a text area. What
// such a widget holds inside (a spin box's line edit, a list's scroll bars) is its own.
bool seen_as_one(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr;
}

void collect(QWidget* window, QWidget* parent, QList<QWidget*>& found) {
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(window)) {
            continue;
        }
        if (seen_as_one(child)) {
            found << child;
        } else {
            collect(window, child, found);
        }
    }
}

QString name_of(const QWidget* widget) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    }
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), text);
}

QRect in_window(const QWidget* widget, const QWidget* window) {
    return {widget->mapTo(window, QPoint()), widget->size()};
}

// Everything wrong with the window's layout as it stands, one line each.
QStringList layout_faults(QWidget* window) {
    QList<QWidget*> shown;
    collect(window, window, shown);
    QStringList faults;
    for (const QWidget* widget : shown) {
        const QRect place = in_window(widget, window);
        for (const QWidget* frame = widget->parentWidget(); frame != nullptr;
             frame = frame->parentWidget()) {
            if (!in_window(frame, window).contains(place)) {
                faults << name_of(widget) + " reaches past " + name_of(frame);
                break;
            }
            if (frame == window) {
                break;
            }
        }
        QSize needs = widget->minimumSizeHint();
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            // The style asks 80 pixels of any push button; what must fit is its label.
            needs.setWidth(button->fontMetrics().horizontalAdvance(button->text()) + 4);
        }
        const QSizePolicy policy = widget->sizePolicy();
        if ((policy.horizontalPolicy() != QSizePolicy::Ignored && place.width() < needs.width()) ||
            (policy.verticalPolicy() != QSizePolicy::Ignored && place.height() < needs.height())) {
            faults << QStringLiteral("%1 is squeezed: %2x%3 of %4x%5")
                          .arg(name_of(widget))
                          .arg(place.width())
                          .arg(place.height())
                          .arg(needs.width())
                          .arg(needs.height());
        }
    }
    for (qsizetype a = 0; a < shown.size(); ++a) {
        for (qsizetype b = a + 1; b < shown.size(); ++b) {
            if (in_window(shown[a], window).intersects(in_window(shown[b], window))) {
                faults << name_of(shown[a]) + " overlaps " + name_of(shown[b]);
            }
        }
    }
    return faults;
}

void settle(QWidget* window, QSize size) {
    window->resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// The sizes a window is tried at: its least, its own, and larger up to a large screen.
QList<QSize> sizes_for(const QWidget* window) {
    const QSize least = window->minimumSize();
    const QSize own = window->size();
    return {least,
            own,
            least + QSize(37, 0),
            least + QSize(0, 53),
            own + QSize(200, 150),
            QSize(1920, 1080).expandedTo(least)};
}

void check_at_every_size(QWidget* window, const QString& what) {
    QVERIFY2(window->minimumWidth() > 0 && window->minimumHeight() > 0, qPrintable(what));
    for (const QSize size : sizes_for(window)) {
        settle(window, size);
        QCOMPARE(window->size(), size);
        const QStringList faults = layout_faults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 at %2x%3:\n%4")
                                                  .arg(what)
                                                  .arg(size.width())
                                                  .arg(size.height())
                                                  .arg(faults.join('\n'))));
    }
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;
    QFont default_font_;

  private slots:
    void initTestCase() { default_font_ = QApplication::font(); }
    void cleanup() {
        program_.finish();
        QApplication::setFont(default_font_);
    }

    void nothingOverlapsOrIsSqueezedAtAnySize_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<double>("font_scale");
        QTest::newRow("Japanese") << false << 1.0;
        QTest::newRow("English") << true << 1.0;
        QTest::newRow("Japanese, large font") << false << 1.5;
        QTest::newRow("English, large font") << true << 1.5;
    }

    void nothingOverlapsOrIsSqueezedAtAnySize() {
        QFETCH(bool, english);
        QFETCH(double, font_scale);
        QFont font = default_font_;
        font.setPointSizeF(font.pointSizeF() * font_scale);
        QApplication::setFont(font);
        program_.start(false);
        if (english) {
            program_.app->switch_lang();
        }
        PlaybackWindow* window = program_.choose_sample();
        check_at_every_size(program_.app->root(), "the main window");
        check_at_every_size(window, "the playback window");
    }

    // What the windows grow goes to the log, and to the lists, the sheet list the most.
    void theListsAndTheLogTakeWhatTheWindowsGrow() {
        program_.start(false);
        QWidget* root = program_.app->root();
        QWidget* log_area = program_.app->root()->log_area;
        const QSize log_before = log_area->size();
        settle(root, root->size() + QSize(140, 140));
        QCOMPARE(log_area->size(), log_before + QSize(140, 140));

        PlaybackWindow* window = program_.open_window();
        const int files = window->file_list->height();
        const int sheets = window->sheet_list->height();
        settle(window, window->size() + QSize(100, 200));
        const int file_growth = window->file_list->height() - files;
        const int sheet_growth = window->sheet_list->height() - sheets;
        QCOMPARE(file_growth + sheet_growth, 200);
        QVERIFY(sheet_growth > file_growth);
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::WindowLayoutTest)
#include "window_layout_test.moc"
