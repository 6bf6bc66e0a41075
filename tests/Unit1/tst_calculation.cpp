// Calculations off the user-interface thread: a long one keeps the window answering,
// shows the busy bar and Cancel, ignores the window's input that would start another
// while a message box that opens meanwhile takes its own, and stops on Escape, on
// Cancel or when the window closes, writing nothing; one that ends gives what the
// window always gave, with the bar as the calculation left it.
#include "TestSupport.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/CalculationRunner.h"
#include "Unit1/RadioGroup.h"
#include "core/Cancellation.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QStringList gridTexts(const TForm1& form) {
    QStringList texts;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col)
            texts << form.SortGrid1->Cells(col, row);
    return texts;
}

struct BarState {
    int minimum, maximum, value;
    bool operator==(const BarState&) const = default;
};

BarState barOf(const TForm1& form) {
    return {form.ProgressBar1->minimum(), form.ProgressBar1->maximum(), form.ProgressBar1->value()};
}

// Everything a calculation may write.
struct WindowState {
    pelmora::LoanFields fields;
    pelmora::LoanFigures figures;
    QStringList grid;
    bool panelShown;
    int mode;

    bool operator==(const WindowState& other) const {
        return fields.loan == other.fields.loan && fields.pmt == other.fields.pmt &&
               fields.per == other.fields.per && fields.rat == other.fields.rat &&
               fields.frek == other.fields.frek && fields.tap == other.fields.tap &&
               fields.ip == other.fields.ip && fields.tot == other.fields.tot &&
               fields.Edit3 == other.fields.Edit3 && fields.Edit4 == other.fields.Edit4 &&
               figures == other.figures && grid == other.grid && panelShown == other.panelShown &&
               mode == other.mode;
    }
};

WindowState stateOf(const TForm1& form) {
    return {form.readFields(), form.figures, gridTexts(form), form.panelVisible(),
            form.RadioGroup1->ItemIndex()};
}

// Rates mode over 2^31 periods: every candidate of the search is a power loop of 2^31
// steps, minutes of work in all.
void enterEndlessRateSearch(TForm1& form) {
    clickRadio(form.RadioGroup1->button(3));
    retype(form.pmt, "1");
    retype(form.per, "2147483647");
}

} // namespace

class TestCalculation : public Form1Test {
    Q_OBJECT

    // Runs `during` once, when the next calculation has shown it is slow.
    void whenSlow(std::function<void()> during) {
        auto* connection = new QMetaObject::Connection;
        *connection = connect(form->calculations(), &CalculationRunner::slow, this,
                              [connection, during = std::move(during)] {
                                  QObject::disconnect(*connection);
                                  delete connection;
                                  during();
                              });
    }

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void stopWritesNothing_data() {
        QTest::addColumn<bool>("fromPanel");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Calculate, Escape") << false << true;
        QTest::newRow("Calculate, Cancel button") << false << false;
        QTest::newRow("panel toggle, Escape") << true << true;
        QTest::newRow("panel toggle, Cancel button") << true << false;
    }

    void stopWritesNothing() {
        QFETCH(bool, fromPanel);
        QFETCH(bool, byEscape);
        enterEndlessRateSearch(*form);
        const WindowState before = stateOf(*form);
        const BarState barBefore = barOf(*form);

        bool slowSeen = false, cancelShown = false, barBusy = false, restartRefused = false;
        WindowState duringInput{};
        whenSlow([&] {
            slowSeen = true;
            cancelShown = form->CancelButton->isVisible();
            barBusy = form->ProgressBar1->minimum() == 0 && form->ProgressBar1->maximum() == 0;
            // Input that would change a field or start another calculation is ignored.
            QTest::keyClicks(form->loan, "7");
            clickRadio(form->RadioGroup1->button(0));
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
            try {
                form->BitBtn1Click();
            } catch (const pelmora::CalculationStopped&) {
                restartRefused = true;
            }
            duringInput = stateOf(*form);
            if (byEscape)
                QTest::keyClick(form->loan, Qt::Key_Escape);
            else
                QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(fromPanel ? static_cast<QWidget*>(form->SpeedButton2)
                                    : static_cast<QWidget*>(form->BitBtn1),
                          Qt::LeftButton);
        settle();

        QVERIFY(slowSeen);
        QVERIFY(cancelShown);
        QVERIFY(barBusy);
        QVERIFY(restartRefused);
        QVERIFY(duringInput == before);
        // Stopped: the status band says so, nothing else is written or shown, and the
        // bar and Cancel are back as they were.
        QCOMPARE(form->StatusText->text(), QString("Calculation cancelled."));
        const WindowState after = stateOf(*form);
        QCOMPARE(after.fields.rat, before.fields.rat);
        QVERIFY(after == before);
        QCOMPARE(boxes->notices, QStringList());
        QCOMPARE(boxes->errors, QStringList());
        QVERIFY(!form->CancelButton->isVisible());
        QVERIFY(barOf(*form) == barBefore);
        QVERIFY(!form->calculations()->busy());

        // The window calculates again, and the next calculation clears the status.
        retype(form->pmt, "877.57");
        retype(form->per, "360");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->rat->text(), QString("10.0000"));
        QCOMPARE(form->StatusText->text(), QString());
    }

    void closingTheWindowStopsAndClosesAfterwards() {
        enterEndlessRateSearch(*form);
        const WindowState before = stateOf(*form);
        bool stillOpen = false;
        whenSlow([&] {
            form->close();
            stillOpen = form->isVisible();
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QVERIFY(stillOpen);
        QCOMPARE(form->StatusText->text(), QString("Calculation cancelled."));
        QVERIFY(stateOf(*form) == before);
        QTRY_VERIFY(!form->isVisible());
    }

    // A message box that opens while a long calculation runs (a notice from elsewhere in
    // the program) is a real modal box, and a real key or click closes it: only the main
    // window's own input is held back, and the box's Escape is not the window's.
    void boxDuringACalculationTakesItsInput_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("click on OK") << "click";
    }

    void boxDuringACalculationTakesItsInput() {
        QFETCH(QString, gesture);
        boxes.reset(); // the message boxes themselves, through the seam
        enterEndlessRateSearch(*form);
        const WindowState before = stateOf(*form);
        bool boxShown = false, closedByGesture = false, runningAfterBox = false;
        QString boxText;
        whenSlow([&] {
            QTimer::singleShot(0, this, [&] {
                // Runs in the box's own event loop, once the box is up.
                QTimer::singleShot(0, this, [&] {
                    QMessageBox* box = nullptr;
                    for (QWidget* window : QApplication::topLevelWidgets())
                        if (auto* shown = qobject_cast<QMessageBox*>(window);
                            shown && shown->isVisible())
                            box = shown;
                    if (!box)
                        return;
                    boxShown = box->isVisible();
                    boxText = box->text();
                    if (gesture == "click")
                        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                    else
                        QTest::keyClick(box->windowHandle(),
                                        gesture == "enter" ? Qt::Key_Return : Qt::Key_Escape);
                    closedByGesture = !box->isVisible();
                    if (!closedByGesture)
                        box->done(QMessageBox::Ok); // never leave the run stuck on the fault
                });
                dialogs().notice("The help page could not be opened.");
                runningAfterBox = form->calculations()->busy();
                // The window's own keys are still held back; its Escape stops the work.
                QTest::keyClicks(form->loan, "7");
                QTest::keyClick(form->loan, Qt::Key_Escape);
            });
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();

        QVERIFY(boxShown);
        QCOMPARE(boxText, QString("The help page could not be opened."));
        QVERIFY(closedByGesture);
        QVERIFY(runningAfterBox);
        QCOMPARE(form->StatusText->text(), QString("Calculation cancelled."));
        QVERIFY(stateOf(*form) == before);
        QVERIFY(!QApplication::activeModalWidget());
        // The window is usable: keys type, and Calculate calculates.
        retype(form->per, "360");
        retype(form->pmt, "877.57");
        QCOMPARE(form->per->text(), QString("360"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->rat->text(), QString("10.0000"));
    }

    void slowRunGivesWhatAQuickOneGives() {
        // The same Rates-mode panel, once with the bar and Cancel shown from the start of
        // every calculation and once in a window that never shows them: the same texts,
        // grid and figures, and the bar as the search's last step left it.
        TForm1 reference;
        reference.calculations()->setSlowAfter(1'000'000);
        form->calculations()->setSlowAfter(0);
        int slowCount = 0;
        connect(form->calculations(), &CalculationRunner::slow, this, [&] { ++slowCount; });
        for (TForm1* window : {form.get(), &reference}) {
            window->show();
            clickRadio(window->RadioGroup1->button(3));
            retype(window->pmt, "877.57");
            retype(window->per, "360");
            QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
            QVERIFY(waitForCalculations(*window));
            QVERIFY2(window->panelVisible(), qPrintable(boxes->errors.join(' ')));
        }
        QVERIFY(stateOf(*form) == stateOf(reference));
        QCOMPARE(form->rat->text(), reference.rat->text());
        QCOMPARE(gridTexts(*form), gridTexts(reference));
        QCOMPARE(boxes->notices, QStringList());
        QCOMPARE(boxes->errors, QStringList());
        QVERIFY(slowCount > 0);
        QVERIFY(!form->CancelButton->isVisible());
        QVERIFY(barOf(*form) == (BarState{0, 5, 0}));
        QVERIFY(barOf(reference) == (BarState{0, 5, 0}));
        QCOMPARE(form->StatusText->text(), QString());
    }
};

QTEST_MAIN(TestCalculation)
#include "tst_calculation.moc"
