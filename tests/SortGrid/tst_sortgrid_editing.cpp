// Rows and columns, the extended keys, editing with validation, focus, search and
// column sizing.
#include "GridFixture.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace gridtest;

namespace {

// Cell (c, r) holds "c<c>r<r>", so every cell tells where it came from.
std::unique_ptr<TSortGrid> labelledGrid(int cols = 6, int rows = 6) {
    // Fixed cells are labelled too, so layout can trace heading rows and columns as well.
    auto grid = makeGrid(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid->setCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    return grid;
}

// The original row of every row and column of every column, "-" for an empty line;
// fails unless each cell is the one its row and column came from.
QString layout(TSortGrid& grid) {
    // A row's origin is read from its last non-empty cell and a column's likewise; an all-empty
    // line shows as "-". Every cell is then checked against the label its row and column origins
    // predict, and only the last mismatch found is appended to the result.
    QStringList rows, cols;
    QString mismatch;
    for (int r = 0; r < grid.RowCount(); ++r) {
        QString rowOrigin = "-";
        for (int c = 0; c < grid.ColCount(); ++c) {
            const QString text = grid.Cells(c, r);
            if (!text.isEmpty())
                rowOrigin = text.mid(text.indexOf('r') + 1);
        }
        rows << rowOrigin;
    }
    for (int c = 0; c < grid.ColCount(); ++c) {
        QString colOrigin = "-";
        for (int r = 0; r < grid.RowCount(); ++r) {
            const QString text = grid.Cells(c, r);
            if (!text.isEmpty())
                colOrigin = text.mid(1, text.indexOf('r') - 1);
        }
        cols << colOrigin;
    }
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const QString text = grid.Cells(c, r);
            // A cell in an inserted row or column must be empty.
            const QString expected = rows[r] == "-" || cols[c] == "-"
                                         ? QString()
                                         : QStringLiteral("c%1r%2").arg(cols[c], rows[r]);
            if (text != expected)
                mismatch = QStringLiteral(" mismatch at %1,%2: %3").arg(c).arg(r).arg(text);
        }
    return "rows " + rows.join(' ') + " cols " + cols.join(' ') + mismatch;
}

void recordEvents(TSortGrid& grid, QStringList& events) {
    // The handlers keep a reference to the caller's list, so each event is appended there as it
    // happens.
    grid.OnRowInsert = [&](QObject*, int i) { events << QStringLiteral("row insert %1").arg(i); };
    grid.OnRowDelete = [&](QObject*, int i) { events << QStringLiteral("row delete %1").arg(i); };
    grid.OnColumnInsert = [&](QObject*, int i) {
        events << QStringLiteral("column insert %1").arg(i);
    };
    grid.OnColumnDelete = [&](QObject*, int i) {
        events << QStringLiteral("column delete %1").arg(i);
    };
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private slots:
    // The current row is 3 before each operation. Swapping and moving raise none of the four
    // events; inserting a row makes the new row current (2, or 6 at the end); moving row 1 to 4
    // shifts the current row's content up, and the current row follows it to 2; deleting row 3
    // leaves row 3 current, now holding the old row 4.
    void rowAndColumnOperations_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("swap rows 2 and 5") << "SwapRows 2 5"
                                           << "rows 0 1 5 3 4 2 cols 0 1 2 3 4 5"
                                           << "" << 3;
        QTest::newRow("swap rows 5 and 2") << "SwapRows 5 2"
                                           << "rows 0 1 5 3 4 2 cols 0 1 2 3 4 5"
                                           << "" << 3;
        QTest::newRow("swap columns 1 and 4") << "SwapColumns 1 4"
                                              << "rows 0 1 2 3 4 5 cols 0 4 2 3 1 5"
                                              << "" << 3;
        QTest::newRow("move row 1 to 4") << "MoveRow 1 4"
                                         << "rows 0 2 3 4 1 5 cols 0 1 2 3 4 5"
                                         << "" << 2;
        QTest::newRow("move column 4 to 1") << "MoveColumn 4 1"
                                            << "rows 0 1 2 3 4 5 cols 0 4 1 2 3 5"
                                            << "" << 3;
        QTest::newRow("insert row 2") << "InsertRow 2"
                                      << "rows 0 1 - 2 3 4 5 cols 0 1 2 3 4 5"
                                      << "row insert 2" << 2;
        QTest::newRow("insert row at the end") << "InsertRow 6"
                                               << "rows 0 1 2 3 4 5 - cols 0 1 2 3 4 5"
                                               << "row insert 6" << 6;
        QTest::newRow("insert column 3") << "InsertColumn 3"
                                         << "rows 0 1 2 3 4 5 cols 0 1 2 - 3 4 5"
                                         << "column insert 3" << 3;
        QTest::newRow("delete row 3") << "DeleteRow 3"
                                      << "rows 0 1 2 4 5 cols 0 1 2 3 4 5"
                                      << "row delete 3" << 3;
        QTest::newRow("delete column 1") << "DeleteColumn 1"
                                         << "rows 0 1 2 3 4 5 cols 0 2 3 4 5"
                                         << "column delete 1" << 3;
    }
    void rowAndColumnOperations() {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        QFETCH(QString, event);
        QFETCH(int, currentRow);
        auto grid = labelledGrid();
        grid->setRow(3);
        QStringList events;
        recordEvents(*grid, events);
        // Operations are written "Name a b"; the second index defaults to 0 for the single-index
        // ones.
        const QStringList words = operation.split(' ');
        const int a = words[1].toInt();
        const int b = words.size() > 2 ? words[2].toInt() : 0;
        const QString& op = words[0];
        if (op == "SwapRows")
            grid->SwapRows(a, b);
        else if (op == "SwapColumns")
            grid->SwapColumns(a, b);
        else if (op == "MoveRow")
            grid->MoveRow(a, b);
        else if (op == "MoveColumn")
            grid->MoveColumn(a, b);
        else if (op == "InsertRow")
            grid->InsertRow(a);
        else if (op == "InsertColumn")
            grid->InsertColumn(a);
        else if (op == "DeleteRow")
            grid->DeleteRow(a);
        else if (op == "DeleteColumn")
            grid->DeleteColumn(a);
        QCOMPARE(layout(*grid), expected);
        QCOMPARE(events.join(", "), event);
        QCOMPARE(grid->Row(), currentRow);
    }

    // The click makes the last column current, in row 2 or in the last row if the grid has fewer
    // rows, so insertions and deletions land there. With a single body row or column left,
    // deleting it does nothing; Alt+Ctrl, a bare Insert, keys turned off and an open editor all
    // leave the grid as it was.
    void extendedKeys_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("event");
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        const Qt::KeyboardModifiers shiftCtrl(Qt::ShiftModifier | Qt::ControlModifier);
        const int ins = Qt::Key_Insert;
        const int del = Qt::Key_Delete;
        QTest::newRow("Ctrl+Insert inserts a row at the current row")
            << "" << 4 << 3 << ctrl << ins << "rows 0 1 - 2 3 cols 0 1 2"
            << "row insert 2";
        QTest::newRow("Ctrl+Delete deletes the current row")
            << "" << 3 << 3 << ctrl << del << "rows 0 1 cols 0 1 2"
            << "row delete 2";
        QTest::newRow("Ctrl+Delete keeps the last body row")
            << "" << 2 << 3 << ctrl << del << "rows 0 1 cols 0 1 2"
            << "";
        QTest::newRow("Shift+Ctrl+Insert inserts a column")
            << "" << 4 << 3 << shiftCtrl << ins << "rows 0 1 2 3 cols 0 1 - 2"
            << "column insert 2";
        QTest::newRow("Shift+Ctrl+Delete deletes a column")
            << "" << 4 << 3 << shiftCtrl << del << "rows 0 1 2 3 cols 0 1"
            << "column delete 2";
        QTest::newRow("Shift+Ctrl+Delete keeps the last body column")
            << "" << 4 << 2 << shiftCtrl << del << "rows 0 1 2 3 cols 0 1"
            << "";
        QTest::newRow("Alt+Ctrl+Insert does nothing")
            << "" << 4 << 3 << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier) << ins
            << "rows 0 1 2 3 cols 0 1 2"
            << "";
        QTest::newRow("Insert alone does nothing")
            << "" << 4 << 3 << Qt::KeyboardModifiers() << ins << "rows 0 1 2 3 cols 0 1 2"
            << "";
        QTest::newRow("keys off") << "off" << 4 << 3 << ctrl << ins << "rows 0 1 2 3 cols 0 1 2"
                                  << "";
        QTest::newRow("editor showing")
            << "editor" << 4 << 3 << ctrl << ins << "rows 0 1 2 3 cols 0 1 2"
            << "";
    }
    void extendedKeys() {
        QFETCH(QString, setup);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(QString, event);
        auto grid = labelledGrid(cols, rows);
        // The keys are turned off only for the "off" row; every other row runs with them on.
        grid->setExtendedKeys(setup != "off");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          cellCentre(*grid, cols - 1, std::min(2, rows - 1)));
        if (setup == "editor") {
            grid->setOptions(grid->Options() | goEditing);
            grid->setEditorMode(true);
            QVERIFY(grid->EditorMode());
        }
        QStringList events;
        recordEvents(*grid, events);
        // When the editor is showing it has the keyboard, so the key goes to it, as a user's key
        // would.
        QWidget* target = grid->EditorMode() ? static_cast<QWidget*>(grid->InplaceEditor())
                                             : static_cast<QWidget*>(grid.get());
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCOMPARE(layout(*grid), expected);
        QCOMPARE(events.join(", "), event);
    }

    // Typing into a cell and pressing Enter validates it through the handler.
    void validationOnEnter_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modified");
        QTest::newRow("no handler") << ""
                                    << "new" << true;
        QTest::newRow("accepted") << "accept"
                                  << "new" << true;
        QTest::newRow("accepted with a corrected value") << "correct"
                                                         << "NEW" << true;
        QTest::newRow("rejected: the remembered text comes back") << "reject"
                                                                  << "old" << false;
        QTest::newRow("rejected with a replacement") << "replace"
                                                     << "fixed" << false;
    }
    void validationOnEnter() {
        QFETCH(QString, handler);
        QFETCH(QString, text);
        QFETCH(bool, modified);
        auto grid = makeGrid();
        grid->setOptions(grid->Options() | goEditing);
        grid->setCells(2, 2, "old");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 2));
        // Clicking the cell remembers its text before any editing.
        QCOMPARE(grid->SavedText(), QString("old"));
        QVERIFY(!grid->Modified());

        QStringList calls;
        // A handler is installed only for the rows that name one; it records each call with the
        // value it was given.
        if (!handler.isEmpty())
            grid->OnCellValidate = [&](QObject*, int col, int row, QString& value, bool& valid) {
                calls << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(value);
                if (handler == "correct")
                    value = value.toUpper();
                if (handler == "reject" || handler == "replace")
                    valid = false;
                if (handler == "replace")
                    value = "fixed";
            };
        // The typed character replaces the cell's contents, so the cell ends as "new", not
        // "oldnew".
        QTest::keyClicks(grid.get(), "n"); // opens the editor with the typed character
        QVERIFY(grid->EditorMode());
        QTest::keyClicks(grid->InplaceEditor(), "ew");
        // The cell's text follows the editor while typing, before Enter is pressed.
        QCOMPARE(grid->Cells(2, 2), QString("new"));
        QVERIFY(grid->Modified());
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);

        QCOMPARE(grid->Cells(2, 2), text);
        QCOMPARE(grid->Modified(), modified);
        // The handler runs exactly once, with the text as typed.
        QCOMPARE(calls, handler.isEmpty() ? QStringList() : QStringList{"2,2 new"});
        QCOMPARE(grid->SavedText(), text); // remembered again after the check
        QVERIFY(!grid->EditorMode());
    }

    // F2 opens the editor on the current cell, (1,1) here, keeping its text; End moves the caret
    // so the letters are appended, and Escape brings back the remembered text and closes the
    // editor.
    void escapeRestoresTheCell() {
        auto grid = makeGrid();
        grid->setOptions(grid->Options() | goEditing);
        grid->setCells(1, 1, "keep");
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QVERIFY(grid->EditorMode());
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_End);
        QTest::keyClicks(grid->InplaceEditor(), "xyz");
        QCOMPARE(grid->Cells(1, 1), QString("keepxyz"));
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
        QCOMPARE(grid->Cells(1, 1), QString("keep"));
        QVERIFY(!grid->EditorMode());
    }

    void focusGainRemembersAndLossValidates() {
        // The grid shares a window with a line edit so that focus can move between widgets of the
        // same window.
        QWidget window;
        auto* grid = new TSortGrid(&window);
        auto* other = new QLineEdit(&window);
        auto* box = new QHBoxLayout(&window);
        box->addWidget(grid);
        box->addWidget(other);
        grid->setColCount(4);
        grid->setRowCount(4);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QVERIFY(!grid->Entered());

        QStringList order;
        grid->OnEnter = [&] { order << "enter"; };
        grid->OnExit = [&] { order << "exit"; };
        grid->OnClick = [&] { order << "click"; };
        grid->OnCellValidate = [&](QObject*, int col, int row, QString& value, bool&) {
            order << QStringLiteral("validate %1,%2 %3").arg(col).arg(row).arg(value);
        };
        grid->setCells(2, 3, "before");
        grid->setRow(3);
        grid->setCol(2);
        // The list is cleared after setRow and setCol, so only the click and the later focus
        // changes are recorded.
        order.clear();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 3).center());
        QVERIFY(grid->Entered());
        QCOMPARE(grid->SavedCol(), 2);
        QCOMPARE(grid->SavedRow(), 3);
        QCOMPARE(grid->SavedText(), QString("before"));

        grid->setCells(2, 3, "after");
        other->setFocus();
        QVERIFY(!grid->Entered());
        // Leaving runs the click reaction first, so the remembered cell is checked.
        QCOMPARE(order, (QStringList{"enter", "click", "click", "validate 2,3 after", "exit"}));
        QCOMPARE(grid->SavedText(), QString("after"));

        // Another window taking over is no exit; focus taken away within the window is.
        grid->setFocus();
        order.clear();
        QWidget otherWindow;
        otherWindow.show();
        QApplication::setActiveWindow(&otherWindow);
        QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
        QVERIFY(grid->Entered());
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(grid->Focused());
        // This time no validate entry appears: the cell still holds the remembered "after".
        grid->clearFocus();
        QVERIFY(!grid->Entered());
        QCOMPARE(order, (QStringList{"click", "exit"}));
    }

    // The click that makes (1,1) current adds no entry; moving down checks (1,1) once and then
    // remembers row 2.
    void moveToAnotherCellValidatesTheLastOne() {
        auto grid = makeGrid();
        QStringList validated;
        grid->OnCellValidate = [&](QObject*, int col, int row, QString&, bool&) {
            validated << QStringLiteral("%1,%2").arg(col).arg(row);
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 1, 1));
        grid->setCells(1, 1, "changed");
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(validated, QStringList{"1,1"});
        QCOMPARE(grid->SavedRow(), 2);
    }

    // Matching ignores case but needs the whole text: "alph" matches neither "alpha" nor
    // "alphabet". Column 1 is searched before column 3, so (1,4) wins over (3,2); on failure col
    // and row keep their earlier values.
    void findCellIgnoresCase() {
        auto grid = makeGrid();
        grid->setCells(3, 2, "Alpha");
        grid->setCells(1, 4, "alpha");
        grid->setCells(1, 5, "alphabet");
        int col = -7, row = -7;
        QVERIFY(grid->FindCell("ALPHA", col, row));
        QCOMPARE(QPoint(col, row), QPoint(1, 4)); // columns are searched first
        col = row = -7;
        QVERIFY(!grid->FindCell("alph", col, row));
        QCOMPARE(QPoint(col, row), QPoint(-7, -7));
    }

    // A column's width becomes the width of "x" plus its widest text, and the text is measured in
    // the font its format gives that cell.
    void autoSizeFitsTheWidestFormattedText() {
        auto grid = makeGrid();
        grid->setCells(2, 1, "short");
        grid->setCells(2, 3, "a rather longer text");
        const int x = grid->Canvas().TextWidth("x");
        grid->AutoSizeColumn(2);
        QCOMPARE(grid->ColWidths(2), x + grid->Canvas().TextWidth("a rather longer text"));

        grid->OnGetCellFormat = [](QObject*, int, int row, TGridDrawState, TFormatOptions& f) {
            f.Font->setBold(row == 3);
            f.Font->setPointSize(row == 3 ? 20 : f.Font->pointSize());
        };
        // The first value is overwritten at once; big ends as the grid's font, bold at 20 points,
        // as the handler makes row 3.
        TFont big = grid->Canvas().Font;
        big = grid->font();
        big.setBold(true);
        big.setPointSize(20);
        grid->AutoSizeColumn(2);
        // Only the text is measured in the formatted font; the "x" allowance still uses the grid's
        // plain font.
        QCOMPARE(grid->ColWidths(2),
                 QFontMetrics(grid->font()).horizontalAdvance("x") +
                     QFontMetrics(big).horizontalAdvance("a rather longer text"));

        // The handler is removed, so the next sizing measures in the plain font again.
        grid->OnGetCellFormat = nullptr;
        const int fixedWidth = grid->ColWidths(0);
        // With false, the fixed column 0 keeps its width; every other column gets the extra 5
        // pixels, and an empty column gets just the "x" allowance plus 5.
        grid->AutoSizeColumns(false, 5);
        QCOMPARE(grid->ColWidths(0), fixedWidth);
        QCOMPARE(grid->ColWidths(2), x + grid->Canvas().TextWidth("a rather longer text") + 5);
        QCOMPARE(grid->ColWidths(4), x + 5);
    }
};

QTEST_MAIN(EditingTest)
#include "tst_sortgrid_editing.moc"
