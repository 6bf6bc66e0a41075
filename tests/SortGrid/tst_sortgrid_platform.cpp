// The string grid layer under TSortGrid: selection by keys and mouse, fixed cells,
// column sizing, scrolling by whole cells, and the result table's size.
#include "GridFixture.h"

#include <QScrollBar>

using namespace gridtest;

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Fixed row 0 and column 0 make (1,1) the first current cell. Shift with arrows grows the
    // rectangle from the anchor (2,2) while Col and Row follow its moving corner, here (3,3).
    // Ctrl+End and Ctrl+Home jump to the last and first body cells of the default grid, whose last
    // index is 5.
    void keysMoveAndExtendTheSelection() {
        auto grid = makeGrid();
        QCOMPARE(grid->Selection(), (TGridRect{1, 1, 1, 1}));
        QTest::keyClick(grid.get(), Qt::Key_Right);
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->Selection(), (TGridRect{2, 2, 2, 2}));
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(grid->Selection(), (TGridRect{2, 2, 3, 3}));
        QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(3, 3));
        QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->Selection(), (TGridRect{5, 5, 5, 5}));
        QTest::keyClick(grid.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->Selection(), (TGridRect{1, 1, 1, 1}));
        // Up and Left from (1,1) would reach the fixed heading row and column, so the selection
        // stays put.
        QTest::keyClick(grid.get(), Qt::Key_Up); // headings are never current
        QTest::keyClick(grid.get(), Qt::Key_Left);
        QCOMPARE(grid->Selection(), (TGridRect{1, 1, 1, 1}));
    }

    void mouseSelectsBodyCellsOnly() {
        auto grid = makeGrid();
        // Dragging from column 2, row 2 to column 4, row 3 gives TGridRect{2,2,4,3}, read as left,
        // top, right, bottom.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 2));
        QTest::mouseMove(grid->viewport(), cellCentre(*grid, 4, 3));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 4, 3));
        QCOMPARE(grid->Selection(), (TGridRect{2, 2, 4, 3}));
        // With click sorting off, a click on fixed column 0 neither sorts nor moves the selection.
        grid->setClickSorting(false);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 0, 4));
        QCOMPARE(grid->Selection(), (TGridRect{2, 2, 4, 3}));
        int cellChecks = 0;
        // The handler runs once for the clicked body cell, and its veto keeps the earlier
        // selection.
        grid->OnSelectCell = [&](int, int, bool& canSelect) {
            ++cellChecks;
            canSelect = false;
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 1, 5));
        QCOMPARE(cellChecks, 1);
        QCOMPARE(grid->Selection(), (TGridRect{2, 2, 4, 3}));
    }

    void sizingAColumnIsNoSortingClick() {
        auto grid = makeGrid();
        fill(*grid, {{"", "", "h", ""}, {"", "", "2"}, {"", "", "1"}});
        grid->setOptions(grid->Options() | goColSizing);
        int widthChanges = 0;
        grid->OnColumnWidthsChanged = [&](QObject*) { ++widthChanges; };
        // A press just right of heading 2's border enters gsColSizing instead of counting as a
        // heading click.
        const QRect heading = grid->CellRect(2, 0);
        const QPoint line(heading.right() + 1, heading.center().y());
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(grid->GridState(), gsColSizing);
        QTest::mouseMove(grid->viewport(), line + QPoint(30, 0));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
        QCOMPARE(grid->GridState(), gsNormal);
        // The drag adds its 30 pixels to the default width of 97, and the release reports the
        // change once.
        QCOMPARE(grid->ColWidths(2), 97 + 30);
        QCOMPARE(widthChanges, 1);
        QCOMPARE(grid->Cells(2, 1), QString("2")); // not sorted
    }

    void scrollsByWholeCellsAndKeepsHeadings() {
        // With no frame and 140 pixels of height, bar value 10 means TopRow 11: the bar counts
        // rows below the fixed heading row. Each row is 25 pixels high, so row 11 starts at 25.
        auto grid = makeGrid(3, 30);
        grid->setFrameShape(QFrame::NoFrame);
        grid->resize(320, 140);
        QCoreApplication::processEvents();
        QScrollBar* bar = grid->verticalScrollBar();
        bar->setValue(10);
        QCOMPARE(grid->TopRow(), 11);
        QCOMPARE(grid->CellRect(1, 0).top(), 0);   // the heading row stays
        QCOMPARE(grid->CellRect(1, 11).top(), 25); // row 11 follows it
        // A row scrolled out of view has an empty CellRect.
        QVERIFY(grid->CellRect(1, 5).isEmpty());
        QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End makes the last row, 29, current, so rows 26 to 29 fill the view and the bar is
        // at its maximum.
        QCOMPARE(grid->TopRow(), 26); // the last four rows in view
        QCOMPARE(bar->value(), bar->maximum());
        int col = -2, row = -2;
        grid->MouseToCell(grid->CellRect(1, 27).center().x(), grid->CellRect(1, 27).center().y(),
                          col, row);
        QCOMPARE(QPoint(col, row), QPoint(1, 27));
        // Three columns of 97 pixels end at 291, so x 310 is in no column and col comes back as
        // -1.
        grid->MouseToCell(310, 5, col, row);
        QCOMPARE(col, -1);
    }

    // The table's 593 x 153 holds all six rows and columns, also when the grid first had
    // a smaller size that needed scroll bars (a hidden panel lays its grid out late).
    void resultTableFitsItsPanel() {
        TSortGrid grid;
        grid.setColCount(6);
        grid.setRowCount(6);
        grid.setDefaultColWidth(97);
        // Starting at 100 x 50 forces a vertical bar first. QTRY_VERIFY then waits until the later
        // layout drops it, and the five visible columns and rows follow the fixed one.
        grid.resize(100, 50);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.verticalScrollBar()->isVisible());
        grid.resize(593, 153);
        QTRY_VERIFY(!grid.verticalScrollBar()->isVisible());
        QCOMPARE(grid.VisibleColCount(), 5);
        QCOMPARE(grid.VisibleRowCount(), 5);
        QVERIFY(!grid.verticalScrollBar()->isVisible());
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_sortgrid_platform.moc"
