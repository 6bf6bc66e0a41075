// The multiple result panel: the three show/hide commands in step with the window's
// height, the headings and the table after Calculate and after a pick, typing into a
// list, the doubled notices, and a failure in the middle of the show path.
#include "TestSupport.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/RadioGroup.h"
#include "Unit1/Unit1.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

namespace {

QStringList columnHeadings(const TForm1& form) {
    QStringList texts;
    for (int col = 1; col <= 5; ++col)
        texts << form.SortGrid1->Cells(col, 0);
    return texts;
}

QStringList rowHeadings(const TForm1& form) {
    QStringList texts;
    for (int row = 1; row <= 5; ++row)
        texts << form.SortGrid1->Cells(0, row);
    return texts;
}

QStringList body(const TForm1& form) {
    QStringList texts;
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col)
            texts << form.SortGrid1->Cells(col, row);
    return texts;
}

} // namespace

class TestPanel : public Form1Test {
    Q_OBJECT

    // Panel visible, toggle down and the menu's check mark, or none of the three.
    void verifyShown(bool shown, int hiddenWindowHeight) {
        QCOMPARE(form->panelVisible(), shown);
        QCOMPARE(form->SpeedButton2->isChecked(), shown);
        QCOMPARE(form->MultipleResult1ImageIndex(), shown ? 1 : 0);
        QTRY_COMPARE(form->centralWidget()->size(), QSize(595, shown ? 476 : 278));
        QTRY_COMPARE(form->height(), hiddenWindowHeight + (shown ? 198 : 0));
    }

    void activate() {
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Gives a list the focus as a click into its edit part does.
    void focusList(QComboBox* list) {
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(list->hasFocus() || list->lineEdit()->hasFocus());
    }

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void showAndHideInStep() {
        const int hiddenHeight = form->height();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(true, hiddenHeight);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(false, hiddenHeight);
        form->MultipleResult1->trigger();
        settle();
        verifyShown(true, hiddenHeight);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        verifyShown(false, hiddenHeight);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(true, hiddenHeight);
        form->MultipleResult1->trigger();
        settle();
        verifyShown(false, hiddenHeight);
        QVERIFY(boxes->notices.isEmpty() && boxes->errors.isEmpty());
    }

    void headingsAfterCalculateAndPick() {
        retype(form->per, "360");
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        QVERIFY(form->panelVisible());
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString("Loan\\Rate"));
        const QStringList rates{"9.75", "9.875", "10", "10.125", "10.25"};
        const QStringList loans{"99800", "99900", "100000", "100100", "100200"};
        QCOMPARE(columnHeadings(*form), rates);
        QCOMPARE(rowHeadings(*form), loans);
        // The centre cell is the single calculation's own result.
        QCOMPARE(form->SortGrid1->Cells(3, 3), QString("877.57"));
        QCOMPARE(form->pmt->text(), QString("877.57"));
        QVERIFY(!body(*form).contains(QString()));
        QVERIFY(form->pmt->isReadOnly()); // the show path ran the mode switch

        // Picking the third rate increment refills only the column headings and the table.
        const QStringList before = body(*form);
        pickItem(form->varx, 2);
        settle();
        QCOMPARE(form->varx->currentText(), QString("0.375"));
        QCOMPARE(columnHeadings(*form), (QStringList{"9.25", "9.625", "10", "10.375", "10.75"}));
        QCOMPARE(rowHeadings(*form), loans);
        QCOMPARE(form->SortGrid1->Cells(3, 3), QString("877.57"));
        QVERIFY(body(*form) != before);
        // A larger loan step on the other axis.
        pickItem(form->vary, 3);
        settle();
        QCOMPARE(rowHeadings(*form), (QStringList{"98000", "99000", "100000", "101000", "102000"}));

        // Calculate puts both lists back on their first item.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->varx->currentIndex(), 0);
        QCOMPARE(form->vary->currentIndex(), 0);
        QCOMPARE(columnHeadings(*form), rates);
        QCOMPARE(rowHeadings(*form), loans);
        QCOMPARE(body(*form), before);
        QVERIFY(boxes->notices.isEmpty() && boxes->errors.isEmpty());
    }

    void loanModeAxes() {
        clickRadio(form->RadioGroup1->button(1));
        form->pmt->setText("877.57");
        form->per->setText("360");
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString("Payments\\Rate"));
        QCOMPARE(rowHeadings(*form),
                 (QStringList{"857.57", "867.57", "877.57", "887.57", "897.57"}));
        QCOMPARE(form->SortGrid1->Cells(3, 3), form->loan->text());
        QCOMPARE(form->loan->text(), QString("99999.82"));
    }

    void typingIntoAListOnlyRecomputes() {
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        const QStringList headings = columnHeadings(*form);
        const QString centre = form->SortGrid1->Cells(3, 3);
        form->SortGrid1->setCells(3, 3, "stale");
        form->varx->lineEdit()->selectAll();
        QTest::keyClicks(form->varx->lineEdit(), "5");
        settle();
        QCOMPARE(columnHeadings(*form), headings);
        QCOMPARE(form->SortGrid1->Cells(3, 3), centre);
        QCOMPARE(form->varx->currentText(), QString("5"));
    }

    void noticesComeTwiceWithThePanelOpen() {
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        retype(form->loan, "");
        boxes->clear();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        const QString invalid = "Invalid Input, Please type input correctly";
        QCOMPARE(boxes->notices, (QStringList{invalid, invalid}));
        // The row headings then need the empty loan: the conversion error ends the flow.
        QCOMPARE(boxes->errors, QStringList{"'' is not a valid floating point value."});
    }

    void failureInTheShowPath() {
        retype(form->rat, ""); // Payment mode, as at start
        const int hiddenHeight = form->height();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->notices, QStringList{"Invalid Input, Please type input correctly"});
        QCOMPARE(boxes->errors, QStringList{"'' is not a valid floating point value."});
        QCOMPARE(rowHeadings(*form), (QStringList{"99800", "99900", "100000", "100100", "100200"}));
        QCOMPARE(columnHeadings(*form), QStringList(5, QString()));
        QCOMPARE(body(*form), QStringList(25, QString()));
        QVERIFY(!form->panelVisible());
        QVERIFY(form->SpeedButton2->isChecked()); // its own click flipped it
        QCOMPARE(form->MultipleResult1ImageIndex(), 0);

        // The next click raises the toggle (hide path), the one after retries.
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(false, hiddenHeight);
        retype(form->rat, "10");
        boxes->clear();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(true, hiddenHeight);
        QVERIFY(boxes->notices.isEmpty() && boxes->errors.isEmpty());
    }

    void modeChangeWhileShownEmptiesTheTable() {
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        clickRadio(form->RadioGroup1->button(2));
        QCOMPARE(body(*form), QStringList(25, QString()));
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString());
        QCOMPARE(form->varx->currentIndex(), -1);
        // A pick now fills one axis and then fails on the other's empty heading.
        form->pmt->setText("877.57");
        pickItem(form->varx, 0);
        settle();
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString("Loan\\Payments"));
        QCOMPARE(columnHeadings(*form),
                 (QStringList{"857.57", "867.57", "877.57", "887.57", "897.57"}));
        QCOMPARE(boxes->errors, QStringList{"'' is not a valid floating point value."});
    }

    // Only the mouse on an item or an arrow key picks an increment. Leaving a list, or
    // opening it and closing it again, is no pick, even when its text matches an item;
    // typed text only recomputes the table.
    void onlyAChoicePicks_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Tab out after a mode switch") << "tab";
        QTest::newRow("open and close after a mode switch") << "popup";
    }

    void onlyAChoicePicks() {
        QFETCH(QString, gesture);
        activate();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        pickItem(form->varx, 2);
        settle();
        clickRadio(form->RadioGroup1->button(1)); // leaves "0.375" shown, nothing picked
        QCOMPARE(form->varx->currentIndex(), -1);
        boxes->clear();
        // The offscreen platform reports the list's popup active after it has closed;
        // waiting for the table handled that report, so the window is made active again.
        activate();
        focusList(form->varx);
        if (gesture == "tab") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            // The list's arrow opens it; Escape closes it without a choice.
            QTest::mouseClick(form->varx, Qt::LeftButton, {},
                              QPoint(form->varx->width() - 6, form->varx->height() / 2));
            QTRY_VERIFY(form->varx->view()->isVisible());
            QTest::keyClick(form->varx->view(), Qt::Key_Escape);
            QTRY_VERIFY(!form->varx->view()->isVisible());
        }
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString());
        QCOMPARE(columnHeadings(*form), QStringList(5, QString()));
        QCOMPARE(boxes->errors, QStringList());
        QCOMPARE(form->varx->currentText(), QString("0.375"));
    }

    void typedIncrementOnlyRecomputes() {
        activate();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        const QStringList headings = columnHeadings(*form);
        focusList(form->varx);
        form->varx->lineEdit()->selectAll();
        // Each key recomputes; the next key comes once the table is back, as a person
        // types (keys that come while a calculation runs are dropped).
        for (const char key : {'0', '.', '5'}) {
            QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(key)));
            settle();
        }
        QCOMPARE(form->varx->currentText(), QString("0.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != form->varx);
        QCOMPARE(columnHeadings(*form), headings);
        QVERIFY(boxes->errors.isEmpty());
    }

    // The arrow keys pick, as the mouse does: headings of that axis, then the table.
    void arrowKeyPicks() {
        activate();
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        focusList(form->varx);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        settle();
        QCOMPARE(form->varx->currentText(), QString("0.25"));
        QCOMPARE(columnHeadings(*form), (QStringList{"9.5", "9.75", "10", "10.25", "10.5"}));
        QVERIFY(boxes->errors.isEmpty());
    }

    // Opening the panel near the bottom of the screen moves the window up, so that the
    // table and the status band stay on the screen; it still grows by the panel.
    void growingWindowStaysOnScreen() {
        const QRect available = form->screen()->availableGeometry();
        const int hiddenHeight = form->height();
        form->move(available.left() + 10, available.bottom() - form->frameGeometry().height() - 5);
        QTRY_VERIFY(form->frameGeometry().bottom() > available.bottom() - 198);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        verifyShown(true, hiddenHeight);
        QTRY_VERIFY2(form->frameGeometry().bottom() <= available.bottom(),
                     qPrintable(QString("window bottom %1, screen bottom %2")
                                    .arg(form->frameGeometry().bottom())
                                    .arg(available.bottom())));
        QVERIFY(form->frameGeometry().top() >= available.top());
    }
};

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
