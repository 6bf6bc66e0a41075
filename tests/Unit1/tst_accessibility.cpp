// The main window as a screen reader reads it: every field and list by its caption,
// every toolbar button by its hint, and the result table as a table of its cells.
#include "TestSupport.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/RadioGroup.h"
#include "Unit1/Unit1.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Asks for the name a screen reader would read. A control without an interface gives a marker
// text, so the comparison fails with a message instead of dereferencing null.
QString nameOf(QObject* control) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name) : QString("(no interface)");
}

} // namespace

class TestAccessibility : public Form1Test {
    Q_OBJECT

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void controlsNamedByTheirCaptions() {
        const std::pair<QWidget*, const char*> names[] = {
            {form->loan, "Loan"},
            {form->ComboBox1, "Frequency"},
            {form->per, "Period"},
            {form->rat, "Rates"},
            {form->pmt, "PMT (P&I)"},
            {form->tap, "Total Amount Paid"},
            {form->ip, "Interest Paid"},
            {form->tot, "Total Paid (P,I,T&I)"},
            {form->Edit1, "Annual Taxes"},
            {form->Edit2, "Annual Insurance"},
            {form->SpeedButton1, "Quick print the result"},
            {form->SpeedButton2, "Show/hide multiple result tabs"},
            {form->SpeedButton4, "Windows calculator"},
            {form->SpeedButton5, "Click to show help"},
            {form->SpeedButton3, "Close tabs"},
            {form->BitBtn1, "Calculate"},
            {form->BitBtn2, "Show Summary"},
            {form->varx, "Payment Increment"},
            {form->vary, "Loan Increment"},
        };
        for (const auto& [control, name] : names)
            QCOMPARE(nameOf(control), QString(name));
        // A list's text is its value, not its name.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->varx);
        QCOMPARE(list->role(), QAccessible::ComboBox);
        QCOMPARE(list->text(QAccessible::Value), QString("qwe"));
        QCOMPARE(QAccessible::queryAccessibleInterface(form->ComboBox1)->text(QAccessible::Value),
                 QString("Monthly 12"));
        QCOMPARE(QAccessible::queryAccessibleInterface(form->loan)->text(QAccessible::Description),
                 QString("U.S.D"));

        // The lists' captions follow the compute mode, and so do their names.
        clickRadio(form->RadioGroup1->button(1));
        QCOMPARE(nameOf(form->varx), QString("Interest Rates Increment"));
        QCOMPARE(nameOf(form->vary), QString("Payments Increment"));
    }

    void tableReadAfterCalculate() {
        // Entering 360 periods and toggling the panel starts a calculation that fills the result
        // table. settle() waits for it to end.
        retype(form->per, "360");
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        QVERIFY(form->panelVisible());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->SortGrid1);
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        // The grid's heading row and column are not counted as cells. They serve as column and row
        // descriptions, so table cell (row, col) is grid cell (col + 1, row + 1), as the loop
        // below checks.
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(table->caption()->text(QAccessible::Name), QString("Loan\\Rate"));
        // Column description 0 comes from the grid's heading row at column 1.
        QCOMPARE(table->columnDescription(0), QString("9.75"));
        QCOMPARE(table->rowDescription(4), QString("100200"));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col)
                QCOMPARE(table->cellAt(row, col)->text(QAccessible::Name),
                         form->SortGrid1->Cells(col + 1, row + 1));
        // Table cell (2,2) is grid cell (3,3).
        QCOMPARE(table->cellAt(2, 2)->text(QAccessible::Name), QString("877.57"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
