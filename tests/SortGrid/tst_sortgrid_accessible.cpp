// The grid as screen readers see it, through Qt's accessibility interfaces: a table of
// the non-fixed cells with the fixed cells as headings, the current cell as the focused
// child, and events when the current cell moves or a cell's text changes.
#include "GridFixture.h"
#include "support/AccessibilityOn.h"

#include <QAccessible>

using namespace gridtest;

namespace {

// What the grid told accessibility, in order: event type, and the text of the child the
// event is about.
struct Recorded {
    QAccessible::Event type;
    QString child;
};
std::vector<Recorded> recorded;

void record(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus && event->type() != QAccessible::ValueChanged)
        return;
    if (!dynamic_cast<pelmora::TStringGrid*>(event->object()) || event->child() < 0)
        return;
    QAccessibleInterface* child = event->accessibleInterface();
    recorded.push_back({event->type(), child ? child->text(QAccessible::Name) : QString("?")});
}

const std::vector<QStringList> kTable = {
    {"Loan\\Rate", "9.75", "9.875", "10"},
    {"99900", "876.1", "877.2", "878.3"},
    {"100000", "880.1", "881.2", "882.3"},
};

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(switchAccessibilityOn()); }
    void init() {
        recorded.clear();
        QAccessible::installUpdateHandler(record);
    }
    void cleanup() { QAccessible::installUpdateHandler(nullptr); }

    void aTableWithHeadings() {
        auto grid = makeGrid(4, 3);
        fill(*grid, kTable);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid.get());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->columnCount(), 3);
        QCOMPARE(cells->caption()->text(QAccessible::Name), QString("Loan\\Rate"));
        QCOMPARE(cells->columnDescription(0), QString("9.75"));
        QCOMPARE(cells->columnDescription(2), QString("10"));
        QCOMPARE(cells->rowDescription(1), QString("100000"));

        QAccessibleInterface* cell = cells->cellAt(1, 2);
        QVERIFY(cell && cell->isValid());
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString("882.3"));
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), 1);
        QCOMPARE(place->columnIndex(), 2);
        QCOMPARE(place->columnHeaderCells().value(0)->text(QAccessible::Name), QString("10"));
        QCOMPARE(place->columnHeaderCells().value(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(place->rowHeaderCells().value(0)->text(QAccessible::Name), QString("100000"));
        QCOMPARE(place->rowHeaderCells().value(0)->role(), QAccessible::RowHeader);
        QCOMPARE(place->table(), table);
        // The same cell, as a child of the table and at its place on the screen.
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->child(table->indexOfChild(cell)), cell);
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QCOMPARE(table->childCount(), 12);
        QVERIFY(!cells->cellAt(2, 0)); // beyond the last row
    }

    // The current cell is the focused child; moving it, and changing a cell's text, is
    // told to accessibility.
    void currentCellAndEvents() {
        auto grid = makeGrid(4, 3);
        fill(*grid, kTable);
        QTRY_VERIFY(grid->Focused());
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid.get());
        QAccessibleInterface* focused = table->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QString("876.1"));
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);

        recorded.clear();
        QTest::keyClick(grid.get(), Qt::Key_Right);
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(table->focusChild()->text(QAccessible::Name), QString("881.2"));
        QCOMPARE(table->focusChild()->tableCellInterface()->rowIndex(), 1);
        QVERIFY(!table->tableInterface()->cellAt(0, 0)->state().focused);

        grid->setCells(1, 2, "880.15");
        grid->setCells(1, 2, "880.15"); // unchanged: nothing to tell
        const std::vector<std::pair<QAccessible::Event, QString>> expected = {
            {QAccessible::Focus, "877.2"},
            {QAccessible::Focus, "881.2"},
            {QAccessible::ValueChanged, "880.15"},
        };
        QCOMPARE(recorded.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(recorded[i].type, expected[i].first);
            QCOMPARE(recorded[i].child, expected[i].second);
        }
    }

    // Sorting moves the texts; the cells report the new order.
    void sortedTextsAreRead() {
        auto grid = makeGrid(4, 3);
        fill(*grid, kTable);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(*grid, 1, 0));
        QCOMPARE(grid->Cells(1, 1), QString("880.1"));
        QAccessibleTableInterface* cells =
            QAccessible::queryAccessibleInterface(grid.get())->tableInterface();
        QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), QString("880.1"));
        QCOMPARE(cells->rowDescription(0), QString("100000"));
    }
};

QTEST_MAIN(AccessibleTest)
#include "tst_sortgrid_accessible.moc"
