// The colour string grid: the owner's colours per cell, asked row then column, only while ColorOn.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTest>

#include "ColorStringGrid.h"

namespace {

// Rows and Cols differ so that swapped arguments show: the last cell is row 3, column 4, and there
// is no row 4.
constexpr int Rows = 4;
constexpr int Cols = 5;

struct TCall {
    int Row;
    int Col;
    TGridDrawState State;
};

void Fill(TColorStringGrid& grid) {
    grid.setRowCount(Rows);
    grid.setColumnCount(Cols);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            grid.setItem(row, col, new QTableWidgetItem(QStringLiteral("WWW")));
    // Five sections of 60 take 300 of the 420 pixels and leave room for the row header. All cells
    // must be in view, because tests expect one callback per cell from a single shot.
    grid.horizontalHeader()->setDefaultSectionSize(60);
    grid.resize(420, 200);
    // PixelsOf matches colours exactly and smoothed glyph edges are blends, so bold strokes make
    // pixels of the pure font colour likelier.
    QFont font = grid.font();
    font.setBold(true);
    grid.setFont(font);
}

// grab() paints the viewport before it returns, so the grid's callbacks run inside this call and
// what they recorded can be checked right after it.
QImage Shot(TColorStringGrid& grid) {
    return grid.viewport()->grab().toImage();
}

QRect CellRect(const TColorStringGrid& grid, int row, int col) {
    return grid.visualRect(grid.model()->index(row, col));
}

// A pixel of the cell's background: inside the cell, clear of the text and the grid lines.
QColor Background(const QImage& image, const TColorStringGrid& grid, int row, int col) {
    return image.pixelColor(CellRect(grid, row, col).topLeft() + QPoint(2, 1));
}

int PixelsOf(const QImage& image, const QRect& rect, const QColor& color) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == color) ++count;
    return count;
}

}  // namespace

class TestColorStringGrid : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, so every
    // case starts with a new grid and an empty FCalls.
    void init();
    void cleanup();
    void plainLookUnlessColouring_data();
    void plainLookUnlessColouring();
    void rowThenColumnColoursTheCell();
    void brushReplacesSelectionHighlight();
    void colorOnTakesEffectAtNextRepaint();
    void drawCellRunsLastWithTheCellColours();

private:
    TColorStringGrid* FGrid = nullptr;
    QList<TCall> FCalls;
};

void TestColorStringGrid::init() {
    FCalls.clear();
    FGrid = new TColorStringGrid;
    Fill(*FGrid);
    FGrid->show();
    QVERIFY(QTest::qWaitForWindowExposed(FGrid));
    // No current cell, so that no cell but those a test selects is drawn highlighted.
    FGrid->setCurrentIndex(QModelIndex());
}

void TestColorStringGrid::cleanup() {
    delete FGrid;
    FGrid = nullptr;
}

void TestColorStringGrid::plainLookUnlessColouring_data() {
    QTest::addColumn<bool>("colorOn");
    QTest::addColumn<bool>("callback");
    QTest::newRow("colour off, callback set") << false << true;
    QTest::newRow("colour on, no callback") << true << false;
    QTest::newRow("colour on, callback leaves the look") << true << true;
}

void TestColorStringGrid::plainLookUnlessColouring() {
    QFETCH(bool, colorOn);
    QFETCH(bool, callback);
    // init left the grid without a current cell; setting one makes the comparison cover its look
    // too.
    FGrid->setCurrentCell(1, 2);
    FGrid->SetColorOn(colorOn);
    if (callback) {
        FGrid->OnGetCellColor = [this](TColorStringGrid*, int32_t row, int32_t col,
                                       TGridDrawState state, QBrush&, TCellFont&) {
            FCalls << TCall{row, col, state};
        };
    }
    const QImage coloured = Shot(*FGrid);
    QCOMPARE(FCalls.isEmpty(), !(colorOn && callback));

    // The same grid drawn by a plain table's delegate.
    QStyledItemDelegate plain;
    FGrid->setItemDelegate(&plain);
    const QImage ordinary = Shot(*FGrid);
    // The view does not own its delegate and plain lives on the stack, so it is detached before it
    // goes out of scope. This comes ahead of QCOMPARE, which returns from the function on failure.
    FGrid->setItemDelegate(nullptr);
    QCOMPARE(coloured, ordinary);
}

void TestColorStringGrid::rowThenColumnColoursTheCell() {
    FGrid->SetColorOn(true);
    FGrid->OnGetCellColor = [this](TColorStringGrid* sender, int32_t row, int32_t col,
                                   TGridDrawState state, QBrush& brush, TCellFont& font) {
        // A failing QVERIFY returns from this lambda alone: the test is marked as failed, but the
        // painting goes on.
        QVERIFY(sender == FGrid);
        FCalls << TCall{row, col, state};
        // The transpose of (1, 3) is (3, 1), which also exists in a grid of 4 rows and 5 columns,
        // so a swap would colour a cell that is checked below.
        if (row == 1 && col == 3) {
            brush = QBrush(QColor(255, 0, 0));
            font.Color = QColor(0, 0, 255);
        }
    };
    const QImage image = Shot(*FGrid);
    QCOMPARE(Background(image, *FGrid, 1, 3), QColor(255, 0, 0));
    QVERIFY(PixelsOf(image, CellRect(*FGrid, 1, 3), QColor(0, 0, 255)) > 0);
    // The transposed cell keeps its ordinary look.
    QCOMPARE(Background(image, *FGrid, 3, 1), FGrid->palette().color(QPalette::Base));
    QCOMPARE(PixelsOf(image, CellRect(*FGrid, 3, 1), QColor(0, 0, 255)), 0);
    // Every cell was asked once.
    QCOMPARE(FCalls.size(), Rows * Cols);
}

void TestColorStringGrid::brushReplacesSelectionHighlight() {
    // Selected without becoming the current cell, which would draw a focus frame over it.
    const auto select = [this](int row, int col) {
        // ClearAndSelect drops the earlier selection, which is why (2, 2) must be back to the base
        // colour after (2, 4) is selected.
        FGrid->selectionModel()->select(FGrid->model()->index(row, col),
                                        QItemSelectionModel::ClearAndSelect);
    };
    select(2, 2);
    FGrid->SetColorOn(true);
    FGrid->OnGetCellColor = [this](TColorStringGrid*, int32_t row, int32_t col,
                                   TGridDrawState state, QBrush& brush, TCellFont&) {
        FCalls << TCall{row, col, state};
        // In the first shot (2, 2) is selected and keeps the brush it was given, so the ordinary
        // highlight shows. In the second, (2, 4) is selected and its green must stand in place of
        // the highlight.
        if (state.testFlag(gdSelected) && row == 2 && col == 4) brush = QBrush(Qt::green);
    };
    const QColor base = FGrid->palette().color(QPalette::Base);
    QVERIFY(Background(Shot(*FGrid), *FGrid, 2, 2) != base);
    const TCall& selected = *std::find_if(FCalls.cbegin(), FCalls.cend(), [](const TCall& call) {
        return call.Row == 2 && call.Col == 2;
    });
    QVERIFY(selected.State.testFlag(gdSelected));

    select(2, 4);
    const QImage image = Shot(*FGrid);
    QCOMPARE(Background(image, *FGrid, 2, 4), QColor(Qt::green));
    QCOMPARE(Background(image, *FGrid, 2, 2), base);
}

void TestColorStringGrid::colorOnTakesEffectAtNextRepaint() {
    FGrid->OnGetCellColor = [](TColorStringGrid*, int32_t, int32_t, TGridDrawState, QBrush& brush,
                               TCellFont&) { brush = QBrush(Qt::yellow); };
    // The callback is already set here, yet ColorOn is still off, so its yellow must not appear.
    // It stays set through all three shots; the switch alone changes the result.
    QCOMPARE(Background(Shot(*FGrid), *FGrid, 0, 0), FGrid->palette().color(QPalette::Base));
    FGrid->SetColorOn(true);
    QVERIFY(FGrid->ColorOn());
    QCOMPARE(Background(Shot(*FGrid), *FGrid, 0, 0), QColor(Qt::yellow));
    FGrid->SetColorOn(false);
    QCOMPARE(Background(Shot(*FGrid), *FGrid, 0, 0), FGrid->palette().color(QPalette::Base));
}

void TestColorStringGrid::drawCellRunsLastWithTheCellColours() {
    FGrid->SetColorOn(true);
    FGrid->OnGetCellColor = [](TColorStringGrid*, int32_t row, int32_t col, TGridDrawState,
                               QBrush& brush, TCellFont& font) {
        if (row == 0 && col == 1) {
            brush = QBrush(QColor(255, 0, 0));
            font.Color = QColor(0, 0, 128);
        }
    };
    QList<QPair<int, int>> drawn;
    QColor brushSeen, penSeen;
    // This callback takes column before row, the reverse of OnGetCellColor, and drawn keeps its
    // pairs in that order.
    FGrid->OnDrawCell = [&](TColorStringGrid*, int32_t col, int32_t row, QPainter& canvas,
                            const QRect& rect, TGridDrawState) {
        drawn << qMakePair(col, row);
        if (col == 1 && row == 0) {
            brushSeen = canvas.brush().color();
            penSeen = canvas.pen().color();
            // Paints over what the grid drew.
            canvas.fillRect(rect, Qt::cyan);
        }
    };
    const QImage image = Shot(*FGrid);
    QCOMPARE(drawn.size(), Rows * Cols);
    // The last cell is the pair (4, 3). Had row and column come swapped, the first number would
    // stop at 3 and this pair would be missing.
    QVERIFY(drawn.contains(qMakePair(Cols - 1, Rows - 1)));
    QCOMPARE(brushSeen, QColor(255, 0, 0));
    QCOMPARE(penSeen, QColor(0, 0, 128));
    QCOMPARE(Background(image, *FGrid, 0, 1), QColor(Qt::cyan));
    // No red left under the cyan shows that the grid filled the cell before OnDrawCell ran, not
    // after.
    QCOMPARE(PixelsOf(image, CellRect(*FGrid, 0, 1), QColor(255, 0, 0)), 0);
}

QTEST_MAIN(TestColorStringGrid)
#include "test_color_string_grid.moc"
