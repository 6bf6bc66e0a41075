// Sorting by column: click sorting through real mouse events, style detection and
// comparison, the sort record and the current cell.
#include "GridFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

using namespace gridtest;

namespace {

// Headings R1..Rn in column 0 and `keys` in column 1 of rows 1..n.
std::unique_ptr<TSortGrid> keyedGrid(const QStringList& keys) {
    // Sized to three columns and a heading row plus one body row per key. Each body row carries
    // its own number in columns 0 and 2, so a row's identity can still be read after it moves.
    auto grid = makeGrid(3, static_cast<int>(keys.size()) + 1);
    fill(*grid, {{"corner", "key", "other"}});
    for (int i = 0; i < keys.size(); ++i) {
        grid->setCells(0, i + 1, QStringLiteral("R%1").arg(i + 1));
        grid->setCells(1, i + 1, keys[i]);
        grid->setCells(2, i + 1, QStringLiteral("o%1").arg(i + 1));
    }
    return grid;
}

// Takes column 0 below the fixed rows and joins it with spaces, so the corner text never appears
// in the result. With five body rows the result reads like "R4 R2 R5 R1 R3".
QString headingOrder(TSortGrid& grid) {
    return columnTexts(grid, 0).mid(grid.FixedRows()).join(' ');
}

// The result table's shape: column 3 holds numbers that sort differently as text.
std::unique_ptr<TSortGrid> tableGrid() {
    auto grid = makeGrid();
    // Column 3's keys are 300, 20, 1000, 4 and 55. As numbers they ascend as R4 R2 R5 R1 R3, while
    // as text ("1000" < "20" < "300" < "4" < "55") they would give R3 R2 R1 R4 R5. The expected
    // orders therefore show that a numeric comparison was made.
    fill(*grid, {{"Loan \\ Rate", "5.0", "5.5", "6.0", "6.5", "7.0"},
                 {"R1", "a1", "b1", "300", "d1", "e1"},
                 {"R2", "a2", "b2", "20", "d2", "e2"},
                 {"R3", "a3", "b3", "1000", "d3", "e3"},
                 {"R4", "a4", "b4", "4", "d4", "e4"},
                 {"R5", "a5", "b5", "55", "d5", "e5"}});
    return grid;
}

// The events a platform delivers for a double-click: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint pos) {
    // mouseClick delivers the first press and release. The double-click event is then built by
    // hand with its global position and followed by the closing release, so the grid gets the full
    // four-event sequence.
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QMouseEvent second(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &second);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Installed as a custom comparison, so the first comparison the sort makes throws.
int throwingCompare(const QString&, const QString&) {
    throw std::runtime_error("compare failed");
}

} // namespace

class SortingTest : public QObject {
    Q_OBJECT

private slots:
    // The left and middle buttons sort ascending and the right button descending. Both expected
    // orders follow from the numeric keys in column 3.
    void clickSortsRowsWhole_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("order");
        QTest::newRow("left ascending") << Qt::LeftButton << "R4 R2 R5 R1 R3";
        QTest::newRow("right descending") << Qt::RightButton << "R3 R1 R5 R2 R4";
        QTest::newRow("middle ascending") << Qt::MiddleButton << "R4 R2 R5 R1 R3";
    }
    void clickSortsRowsWhole() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, order);
        auto grid = tableGrid();
        // tags[0] is never used. Body row r gets the address of tags[r] in column 2, so after
        // sorting, the pointer next to a heading shows which original row moved with it.
        int tags[6] = {};
        for (int row = 1; row <= 5; ++row)
            grid->setObjects(2, row, &tags[row]);
        // Captured before the click to prove that the fixed heading row is not reordered.
        const QStringList headings = rowTexts(*grid, 0);
        QTest::mouseClick(grid->viewport(), button, {}, cellCentre(*grid, 3, 0));
        QCOMPARE(headingOrder(*grid), order);
        QCOMPARE(rowTexts(*grid, 0), headings); // the heading row never moves
        for (int row = 1; row <= 5; ++row) {    // every row moved whole
            // The digits after "R" give the row's original number. That number is the index into
            // tags and the suffix of its d and e cells.
            const QString n = grid->Cells(0, row).mid(1);
            QCOMPARE(grid->Objects(2, row), static_cast<void*>(&tags[n.toInt()]));
            QCOMPARE(rowTexts(*grid, row).mid(4),
                     (QStringList{QStringLiteral("d") + n, QStringLiteral("e") + n}));
        }
    }

    void conditionsThatPreventSorting_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("clickSortRaised");
        QTest::addColumn<bool>("sorted");
        // An empty modifier set, used by the rows that hold no key.
        const Qt::KeyboardModifiers none;
        QTest::newRow("plain click sorts") << "" << 3 << 0 << none << true << true;
        // Setup "descending" only switches to the right button. Sorting R1..R5 by column 0 in
        // descending order reverses them, so column 0 changes.
        QTest::newRow("corner sorts by column 0") << "descending" << 0 << 0 << none << true << true;
        QTest::newRow("click sorting off") << "off" << 3 << 0 << none << false << false;
        QTest::newRow("shift held")
            << "" << 3 << 0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << false;
        QTest::newRow("ctrl held")
            << "" << 3 << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
        QTest::newRow("grid cannot take focus") << "nofocus" << 3 << 0 << none << false << false;
        QTest::newRow("no fixed row") << "nofixed" << 3 << 0 << none << false << false;
        QTest::newRow("body cell") << "" << 3 << 2 << none << false << false;
        // The point lies 20 pixels right of the last column's heading and 5 pixels down, outside
        // every cell.
        QTest::newRow("beside the last column") << "beside" << 0 << 0 << none << false << false;
        // A row count of 2 leaves a single body row. The click-sort handler still runs, but no
        // sort begins or ends and nothing moves.
        QTest::newRow("one body row") << "onerow" << 3 << 0 << none << true << false;
        // The click-sort handler runs, but no sort begins while the in-place editor is showing.
        QTest::newRow("editor showing") << "editor" << 3 << 0 << none << true << false;
    }
    void conditionsThatPreventSorting() {
        QFETCH(QString, setup);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, clickSortRaised);
        QFETCH(bool, sorted);
        auto grid = tableGrid();
        if (setup == "off")
            grid->setClickSorting(false);
        if (setup == "nofocus") {
            grid->setFocusPolicy(Qt::NoFocus);
            grid->clearFocus();
        }
        if (setup == "nofixed")
            grid->setFixedRows(0);
        if (setup == "onerow")
            grid->setRowCount(2);
        if (setup == "editor") {
            // goAlwaysShowEditor with goEditing opens the editor at once. The check confirms the
            // case really clicks with an editor showing.
            grid->setOptions(grid->Options() | goEditing | goAlwaysShowEditor);
            QVERIFY(grid->EditorMode());
        }
        QPoint at = cellCentre(*grid, col, row);
        // Replaces the cell centre with a point beside the heading row.
        if (setup == "beside")
            at = grid->CellRect(5, 0).topRight() + QPoint(20, 5);

        // Includes the heading row's corner text, so any change anywhere in column 0 counts as a
        // sort.
        const QString before = columnTexts(*grid, 0).join(' ');
        bool raised = false, began = false, ended = false, mouseUp = false;
        // Each flag records whether its handler ran during the single click.
        grid->OnClickSort = [&](QObject*, int, int, TSortOptions&) { raised = true; };
        grid->OnBeginSort = [&](QObject*, int, TSortOptions&) { began = true; };
        grid->OnEndSort = [&](QObject*, int) { ended = true; };
        grid->OnMouseUp = [&](TMouseButton, TShiftState, int, int) { mouseUp = true; };
        QTest::mouseClick(grid->viewport(),
                          setup == "descending" ? Qt::RightButton : Qt::LeftButton, modifiers, at);

        QCOMPARE(raised, clickSortRaised);
        QCOMPARE(columnTexts(*grid, 0).join(' ') != before, sorted);
        QCOMPARE(began, sorted);
        QCOMPARE(ended, sorted);
        QVERIFY2(mouseUp, "the grid's own release handling runs in every case");
    }

    // Detection, comparison, direction, ties and case folding, each sorted by a click.
    void sortOrder_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<char>("separator");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("order");
        const auto L = Qt::LeftButton;
        const auto R = Qt::RightButton;
        // As numbers, 9 < 10 < 100. As text the order would be "10" < "100" < "9".
        QTest::newRow("nine, ten, one hundred as numbers")
            << QStringList{"10", "9", "100"} << L << false << '.' << int(stNumeric) << "R2 R1 R3";
        // One empty key makes detection fall back to text, giving "" < "10" < "100" < "9".
        QTest::newRow("an empty cell makes the column text")
            << QStringList{"10", "9", "", "100"} << L << false << '.' << int(stAlphabetic)
            << "R3 R1 R4 R2";
        // A leading space, a sign and an exponent still read as numbers, giving the order -5, 0,
        // 2.5, 1000.
        QTest::newRow("signs, exponents and spaces")
            << QStringList{"1e3", " -5", "+2.5", "0"} << L << false << '.' << int(stNumeric)
            << "R2 R4 R3 R1";
        // With ',' as the separator the keys are 1.5, 1.25 and 10.
        QTest::newRow("decimal comma under a comma separator")
            << QStringList{"1,5", "1,25", "10"} << L << false << ',' << int(stNumeric)
            << "R2 R1 R3";
        // Same order as the previous row, but detected as text: ',' sorts before '0', so "1,25" <
        // "1,5" < "10".
        QTest::newRow("decimal comma under a point separator is text")
            << QStringList{"1,5", "1,25", "10"} << L << false << '.' << int(stAlphabetic)
            << "R2 R1 R3";
        // Ties keep their original relative order: the a rows R2 R4 come first, then the b rows R1
        // R3 R5.
        QTest::newRow("equal keys keep their order ascending")
            << QStringList{"b", "a", "b", "a", "b"} << L << false << '.' << int(stAlphabetic)
            << "R2 R4 R1 R3 R5";
        // Descending puts the b rows first. The ties stay in original order (R1 R3 R5, then R2 R4)
        // rather than being reversed.
        QTest::newRow("equal keys keep their order descending")
            << QStringList{"b", "a", "b", "a", "b"} << R << false << '.' << int(stAlphabetic)
            << "R1 R3 R5 R2 R4";
        // 2 and 2.00 tie, as do 1.0 and 1. Each pair keeps its original order, R1 before R3 and R2
        // before R4.
        QTest::newRow("equal numbers keep their order descending")
            << QStringList{"2", "1.0", "2.00", "1"} << R << false << '.' << int(stNumeric)
            << "R1 R3 R2 R4";
        // Folded, "apple" and "Apple" compare equal, so the original order stands.
        QTest::newRow("case folded: lower and capitalised tie")
            << QStringList{"apple", "Apple"} << L << false << '.' << int(stAlphabetic) << "R1 R2";
        QTest::newRow("case folded: tie also descending")
            << QStringList{"apple", "Apple"} << R << false << '.' << int(stAlphabetic) << "R1 R2";
        // Compared case-sensitively, 'A' sorts before 'a'.
        QTest::newRow("case sensitive: capital first")
            << QStringList{"apple", "Apple"} << L << true << '.' << int(stAlphabetic) << "R2 R1";
        // Only a to z fold: "A" becomes "a" and sorts first, then "b". The accented capital
        // (U+00C9) and small letter (U+00E9) stay distinct and follow by code point.
        QTest::newRow("folding touches only a to z")
            << QStringList{"b", "\u00e9", "A", "\u00c9"} << L << false << '.' << int(stAlphabetic)
            << "R3 R1 R4 R2";
        // Read month first: 12/31 cannot be day/month. 7/4/99 falls before both 2023 and 2024
        // dates.
        QTest::newRow("dates in the locale's order")
            << QStringList{"12/31/2023", "1/5/2024", "7/4/99"} << L << false << '.'
            << int(stDateTime) << "R3 R1 R2";
        // 1/4/2024 is the earlier day. On 1/5/2024, 9:30 precedes 10:00, so the times are compared
        // as well as the dates.
        QTest::newRow("dates with times")
            << QStringList{"1/5/2024 10:00", "1/5/2024 9:30", "1/4/2024"} << L << false << '.'
            << int(stDateTime) << "R3 R2 R1";
        QTest::newRow("ISO dates") << QStringList{"2024-03-01", "2023-12-31"} << L << false << '.'
                                   << int(stDateTime) << "R2 R1";
        // Compared as times of day: 9:05, 10:30, 1:00 PM (13:00), 23:59:59.
        QTest::newRow("times of day") << QStringList{"10:30", "9:05", "23:59:59", "1:00 PM"} << L
                                      << false << '.' << int(stTime) << "R2 R1 R4 R3";
        // "24:00" is not a valid time, so detection falls back to text, where "10:30" < "24:00".
        QTest::newRow("an impossible time makes the column text")
            << QStringList{"10:30", "24:00"} << L << false << '.' << int(stAlphabetic) << "R1 R2";
    }
    void sortOrder() {
        QFETCH(QStringList, keys);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, caseSensitive);
        QFETCH(char, separator);
        QFETCH(int, style);
        QFETCH(QString, order);
        auto grid = keyedGrid(keys);
        grid->setCaseSensitive(caseSensitive);
        grid->setDecimalSeparator(separator);
        // Stays -1 if OnBeginSort never runs, so a sort that never began fails the comparison.
        int detected = -1;
        // The click-sort handler gets stAutomatic (see the next test), while this handler gets the
        // style that detection chose.
        grid->OnBeginSort = [&](QObject*, int, TSortOptions& options) {
            detected = options.SortStyle;
        };
        QTest::mouseClick(grid->viewport(), button, {}, cellCentre(*grid, 1, 0));
        QCOMPARE(detected, style);
        QCOMPARE(headingOrder(*grid), order);
    }

    void clickSortHandlerSettlesTheOptions() {
        auto grid = keyedGrid({"10", "9", "100"});
        // The handler receives the clicked heading's column and row, with the automatic style and
        // ascending direction. The style and direction it writes back are the ones the sort uses.
        grid->OnClickSort = [](QObject*, int col, int row, TSortOptions& options) {
            QCOMPARE(col, 1);
            QCOMPARE(row, 0);
            QCOMPARE(options.SortStyle, stAutomatic);
            QCOMPARE(options.SortDirection, sdAscending);
            options.SortStyle = stAlphabetic;
            options.SortDirection = sdDescending;
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 1, 0));
        QCOMPARE(headingOrder(*grid), QString("R2 R3 R1")); // "9" > "100" > "10" as text
    }

    void currentCellFollowsItsRow() {
        auto grid = tableGrid();
        // Makes (2,3) current. The shift-click then extends the selection to (4,4), leaving the
        // current cell in R4's row at column 4.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          cellCentre(*grid, 4, 4));
        QCOMPARE(grid->Selection(), (TGridRect{2, 3, 4, 4}));
        QCOMPARE(grid->Cells(0, grid->Row()), QString("R4"));

        // The sort moves R4 to the first body row. The current cell follows it to (4,1), and the
        // selection collapses to that one cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 0));
        QCOMPARE(headingOrder(*grid), QString("R4 R2 R5 R1 R3"));
        QCOMPARE(grid->Col(), 4);
        QCOMPARE(grid->Row(), 1); // R4 sorts first
        QCOMPARE(grid->Selection(), (TGridRect{4, 1, 4, 1}));
    }

    // Rows moving under the remembered cell are no edit: nothing is validated, and a
    // handler that refuses every change cannot write a stale text into a moved row.
    void movedRowsAreNoEdit() {
        auto grid = tableGrid();
        // Clicking a body cell makes the grid remember an entered cell, so every later row move
        // happens under it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 1));
        QVERIFY(grid->Entered());
        QStringList validations;
        // Records and refuses every validation. Any entry at all would mean a row move was treated
        // as an edit.
        grid->OnCellValidate = [&](QObject*, int col, int row, QString& value, bool& valid) {
            validations << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(value);
            valid = false;
        };
        // True while each row's column 1 still reads "a" followed by its heading's number.
        const auto rowsWhole = [&] {
            for (int row = 1; row <= 5; ++row)
                if (grid->Cells(1, row) != "a" + grid->Cells(0, row).mid(1))
                    return false;
            return true;
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 0));
        QCOMPARE(headingOrder(*grid), QString("R4 R2 R5 R1 R3"));
        QVERIFY(rowsWhole());
        // Restoring the order, then inserting and deleting a row, each moves rows under the
        // remembered cell again.
        grid->RestoreOrder();
        QCOMPARE(headingOrder(*grid), QString("R1 R2 R3 R4 R5"));
        grid->InsertRow(1);
        grid->DeleteRow(1);
        QVERIFY(rowsWhole());
        QCOMPARE(validations, QStringList());
    }

    void doubleClickOnHeadingSortsFirst() {
        auto grid = tableGrid();
        // Selects (2,2) to (3,5), leaving R5's cell in column 3 current.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          cellCentre(*grid, 3, 5));
        QString orderAtDoubleClick;
        TGridRect selectionAtDoubleClick;
        int doubleClicks = 0;
        // Records the order and selection at the moment the double-click arrives.
        grid->OnDblClick = [&] {
            ++doubleClicks;
            orderAtDoubleClick = headingOrder(*grid);
            selectionAtDoubleClick = grid->Selection();
        };
        doubleClick(grid->viewport(), cellCentre(*grid, 3, 0));
        QCOMPARE(doubleClicks, 1);
        // By then the first click of the pair has already sorted, and R5's key 55 is third.
        QCOMPARE(orderAtDoubleClick, QString("R4 R2 R5 R1 R3"));
        // The current cell (R5's, column 3) alone is selected, in its new row.
        QCOMPARE(selectionAtDoubleClick, (TGridRect{3, 3, 3, 3}));
        QCOMPARE(grid->Cells(0, 3), QString("R5"));
    }

    void restoreOrderPutsRowsBack() {
        auto grid = tableGrid();
        const QStringList original = columnTexts(*grid, 0);
        // Row 4 holds R4. Nothing has been sorted yet, so there is nothing to restore.
        grid->setRow(4); // R4
        QVERIFY(!grid->CanRestoreOrder());
        // The right button sorts descending to R3 R1 R5 R2 R4. The current row follows R4 to row
        // 5, and the record holds one entry per body row.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(*grid, 3, 0));
        QCOMPARE(grid->Row(), 5); // R4 holds the smallest key
        QCOMPARE(grid->SortedList().Count(), 5);

        QVERIFY(grid->CanRestoreOrder());
        grid->RestoreOrder();
        QCOMPARE(columnTexts(*grid, 0), original);
        QCOMPARE(grid->Row(), 4);
        QCOMPARE(grid->SortedList().Count(), 0);

        // A record that no longer fits the rows is dropped and undoes nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 0));
        // After the second sort, growing to seven rows leaves six body rows against a five-entry
        // record. The record is dropped, and RestoreOrder then leaves the sorted order as it is.
        grid->setRowCount(7);
        const QStringList sorted = columnTexts(*grid, 0);
        QVERIFY(!grid->CanRestoreOrder());
        QCOMPARE(grid->SortedList().Count(), 0);
        grid->RestoreOrder();
        QCOMPARE(columnTexts(*grid, 0), sorted);
    }

    void failuresLeaveRowsCursorAndRecordSound() {
        std::vector<std::string> reported;
        // Errors that the click path catches are handed to this report, and the test keeps their
        // messages.
        SetGridErrorReport([&](const std::exception& error) { reported.push_back(error.what()); });
        auto grid = tableGrid();
        const QStringList before = columnTexts(*grid, 0);
        Qt::CursorShape cursorDuringSort = Qt::ArrowCursor;
        bool mouseUp = false;
        // Notes the override cursor, then throws from inside the sort. This checks that the wait
        // cursor is set during a sort and removed after a failure.
        grid->OnBeginSort = [&](QObject*, int, TSortOptions&) {
            if (QGuiApplication::overrideCursor())
                cursorDuringSort = QGuiApplication::overrideCursor()->shape();
            throw std::runtime_error("handler failed");
        };
        grid->OnMouseUp = [&](TMouseButton, TShiftState, int, int) { mouseUp = true; };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 0));
        QCOMPARE(cursorDuringSort, Qt::WaitCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(reported, std::vector<std::string>{"handler failed"});
        QCOMPARE(columnTexts(*grid, 0), before);
        QVERIFY(mouseUp);

        // A comparison that fails leaves the rows and no record that could scramble them.
        grid->OnBeginSort = nullptr;
        TSortOptions custom;
        custom.SortStyle = stCustom;
        custom.SortCompare = throwingCompare;
        // Called directly, SortByColumn lets the comparison's exception through to the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, grid->SortByColumn(3, custom));
        QCOMPARE(columnTexts(*grid, 0), before);
        QCOMPARE(grid->SortedList().Count(), 0);

        // A custom style without a comparison keeps the order instead of failing.
        custom.SortCompare = nullptr;
        // With no SortCompare, the custom style returns without throwing.
        grid->SortByColumn(3, custom);
        QCOMPARE(columnTexts(*grid, 0), before);
        // Removes the report before the vector it captures by reference goes out of scope.
        SetGridErrorReport(nullptr);
    }

    void clearBlanksHeadingsAndKeepsShape() {
        auto grid = tableGrid();
        int tag = 0;
        // A row object, the modified flag and a sort record are set up before Clear, so the test
        // can check which of them Clear resets.
        grid->setObjects(2, 2, &tag);
        grid->setModified(true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 0));
        grid->Clear();
        QCOMPARE(grid->ColCount(), 6);
        QCOMPARE(grid->RowCount(), 6);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(rowTexts(*grid, row).join(""), QString());
        QCOMPARE(grid->Objects(2, 2), nullptr);
        QVERIFY(!grid->Modified());
        // Clear empties every text (headings included), the objects and the modified flag, but
        // keeps the 6 by 6 shape.
        QCOMPARE(grid->SortedList().Count(), 5); // the record survives a Clear
    }
};

QTEST_MAIN(SortingTest)
#include "tst_sortgrid_sorting.moc"
