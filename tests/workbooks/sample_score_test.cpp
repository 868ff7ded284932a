// The sample score in examples/ is what its generator writes: a fresh one reads the same,
// cell by cell.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "workbooks/playable_sheets.h"
#include "xlsx/workbook.h"

namespace sorvane::workbooks {

namespace {

struct Cell {
    std::int64_t row;
    std::int64_t col;
    xlsx::CellKind kind;
    std::string text;  // as stored, untrimmed
    // Compares all four fields, so a number and a text that are spelled alike still differ by
    // their kind.
    bool operator==(const Cell&) const = default;
};

// Lists the cells in the order the sheet hands them out. The test pairs two such lists by
// position, so a different order would show as a difference too.
std::vector<Cell> cells_of(const xlsx::Worksheet& sheet) {
    std::vector<Cell> cells;
    sheet.for_each_cell([&cells](std::int64_t row, std::int64_t col, const xlsx::CellValue& value) {
        cells.push_back({row, col, value.kind, std::string(value.text)});
    });
    return cells;
}

}  // namespace

class SampleScoreTest : public QObject {
    Q_OBJECT

  private slots:
    void committedSampleMatchesAFreshOne() {
        QTemporaryDir dir;
        const QString fresh_path = dir.filePath("fresh.xlsx");
        // The generator runs as a process of its own; execute() gives a negative value when it
        // cannot start or crashes, so 0 means that it ran to its end.
        QCOMPARE(QProcess::execute(SORVANE_MAKE_SAMPLE_SCORE, {fresh_path}), 0);
        const auto committed = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
        const auto fresh = xlsx::Workbook::open(fresh_path.toStdString());

        // Has to come before the loop, which looks up the committed names in both workbooks. A
        // failed QCOMPARE leaves the test function, so the lines after it can rely on what it
        // checked.
        QCOMPARE(committed->sheet_names(), fresh->sheet_names());
        for (const std::string& name : committed->sheet_names()) {
            const auto ours = committed->sheet(name);
            const auto theirs = fresh->sheet(name);
            QCOMPARE(ours->max_row(), theirs->max_row());
            const auto ours_cells = cells_of(*ours);
            const auto theirs_cells = cells_of(*theirs);
            // The loop below indexes both lists up to the size of the first, so the sizes must
            // agree.
            QCOMPARE(ours_cells.size(), theirs_cells.size());
            for (std::size_t i = 0; i < ours_cells.size(); ++i) {
                const Cell& a = ours_cells[i];
                const Cell& b = theirs_cells[i];
                // Compared cell by cell and not as whole lists, so a failure can name the sheet,
                // row, column and both texts.
                QVERIFY2(a == b,
                         qPrintable(QStringLiteral("%1 row %2 column %3: \"%4\" against \"%5\"")
                                        .arg(QString::fromStdString(name))
                                        .arg(a.row)
                                        .arg(a.col)
                                        .arg(QString::fromStdString(a.text),
                                             QString::fromStdString(b.text))));
            }
        }
    }

    void sampleOffersItsTuneToPlay() {
        const auto sample = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
        // The list must hold this sheet alone; a second playable sheet in the sample would fail
        // here.
        QCOMPARE(playable_sheets(*sample), std::vector<std::string>{"Ode to Joy"});
    }
};

}  // namespace sorvane::workbooks

QTEST_MAIN(sorvane::workbooks::SampleScoreTest)
#include "sample_score_test.moc"
