// Show Summary, the grid cell summary and the quick print, driven through the main
// window's own buttons, menu items and table with real mouse and key events.
#include "QStringPrinter.h"
#include "SortGrid/SortGrid.h"
#include "Unit1/RadioGroup.h"
#include "Unit1/Unit1.h"
#include "Unit3/Unit3.h"
#include "support/Calculations.h"
#include "support/DialogRecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<QString> fieldTexts(const TForm3& form) {
    const pelmora::SummaryTexts texts = form.texts();
    return {texts.begin(), texts.end()};
}

void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void clickRadio(QAbstractButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

class SummaryCommands : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        form1 = std::make_unique<TForm1>();
        form3 = std::make_unique<TForm3>();
        form1->setForms(form3.get(), nullptr);
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    }

    // Marks every summary field, so a field a command leaves alone shows.
    void markSummary() {
        pelmora::SummaryTexts marks;
        for (size_t i = 0; i < marks.size(); ++i)
            marks[i] = QString("mark%1").arg(i + 1);
        form3->setTexts(marks);
    }

    // Double-clicks a body cell as the platform delivers it: the first click selects the
    // cell, the double-click event follows.
    void doubleClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = form1->SortGrid1->viewport();
        const QPoint at = form1->SortGrid1->CellRect(col, row).center();
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                           Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &second);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
    }

    void openPanel() {
        QTest::mouseClick(form1->SpeedButton2, Qt::LeftButton);
        ASSERT_TRUE(waitForCalculations(*form1));
        ASSERT_TRUE(form1->panelVisible());
    }

    DialogRecorder boxes;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
};

} // namespace

TEST_F(SummaryCommands, ShowSummaryCalculatesThenShowsTheThirteenFigures) {
    QTest::mouseClick(form1->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(waitForCalculations(*form1));
    EXPECT_TRUE(boxes.notices.isEmpty());
    EXPECT_TRUE(boxes.errors.isEmpty());
    EXPECT_EQ(form1->pmt->text(), "100833.33") << "Show Summary runs Calculate first";
    const std::vector<QString> expected = {
        "100000", "Monthly 12", "1", "10", "100833.33", "100833.33", "100000",
        "833.33", "100833.33",  "0", "0",  "0.00",      "100833.33"};
    EXPECT_EQ(fieldTexts(*form3), expected);
    EXPECT_TRUE(form3->isVisible());
    EXPECT_FALSE(form3->isModal());
}

// With taxes and insurance included the shares are the annual amounts per payment;
// Edit12 adds the two displayed shares (166.66), while the total in Edit6 and Edit13
// is the calculation's, which adds the unrounded ones (101000.00).
TEST_F(SummaryCommands, WithTaxesIncludedTheSharesAndTheirSumShow) {
    clickRadio(form1->RadioGroup4->button(0));
    form1->Summary1->trigger(); // View > Summary: the same command as the button
    ASSERT_TRUE(waitForCalculations(*form1));
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<QString> expected = {
        "100000", "Monthly 12", "1",     "10",    "100833.33", "101000.00", "100000",
        "833.33", "100833.33",  "83.33", "83.33", "166.66",    "101000.00"};
    EXPECT_EQ(fieldTexts(*form3), expected);
    EXPECT_TRUE(form3->isVisible());
}

// Closed and shown again after a change: the one window comes back with new figures,
// and text the user typed into it is replaced.
TEST_F(SummaryCommands, ShowingAgainRefreshesTheOneWindow) {
    QTest::mouseClick(form1->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(waitForCalculations(*form1));
    QTest::mouseClick(form3->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(form3->isVisible());
    form3->Edit5->setText("typed by the user");
    retype(form1->per, "12");
    QTest::mouseClick(form1->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(waitForCalculations(*form1));
    EXPECT_TRUE(form3->isVisible());
    EXPECT_EQ(form3->Edit3->text(), "12");
    EXPECT_EQ(form3->Edit5->text(), "8791.59");
    EXPECT_EQ(form3->Edit8->text(), form1->ip->text());
}

// A notice from Calculate keeps Show Summary going on the texts as they stand; an
// error stops it before any field is written, and the window stays hidden.
TEST_F(SummaryCommands, ANoticeKeepsShowSummaryGoingAnErrorStopsIt) {
    markSummary();
    retype(form1->loan, "");
    QTest::mouseClick(form1->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(waitForCalculations(*form1));
    EXPECT_EQ(boxes.notices, QStringList{"Invalid Input, Please type input correctly"});
    EXPECT_EQ(form3->Edit1->text(), "");
    EXPECT_EQ(form3->Edit5->text(), "");
    EXPECT_EQ(form3->Edit12->text(), "0.00");
    EXPECT_TRUE(form3->isVisible());

    QTest::mouseClick(form3->BitBtn1, Qt::LeftButton);
    markSummary();
    retype(form1->loan, "12-");
    QTest::mouseClick(form1->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(waitForCalculations(*form1));
    EXPECT_EQ(boxes.errors, QStringList{"'12-' is not a valid floating point value."});
    EXPECT_EQ(form3->Edit1->text(), "mark1");
    EXPECT_EQ(form3->Edit13->text(), "mark13");
    EXPECT_FALSE(form3->isVisible());
}

TEST_F(SummaryCommands, DoubleClickInPaymentModeSummarizesThatCell) {
    retype(form1->per, "12");
    openPanel();
    ASSERT_EQ(form1->SortGrid1->Cells(3, 3), "8791.59");
    ASSERT_EQ(form1->SortGrid1->Cells(0, 3), "100000");
    doubleClickCell(3, 3);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<QString> expected = {
        "100000",    "Monthly 12", "12", "10", "8791.59", "8791.59", "100000",
        "-91208.41", "8791.59",    "0",  "0",  "0.00",    "8791.59"};
    EXPECT_EQ(fieldTexts(*form3), expected);
    EXPECT_TRUE(form3->isVisible());

    // Another cell while the window is open: its fields are overwritten.
    doubleClickCell(5, 1);
    EXPECT_EQ(form3->Edit1->text(), form1->SortGrid1->Cells(0, 1));
    EXPECT_EQ(form3->Edit4->text(), form1->SortGrid1->Cells(5, 0));
    EXPECT_EQ(form3->Edit6->text(), form1->SortGrid1->Cells(5, 1));

    // Shift extends the selection from the current cell; the bottom-right cell of the
    // rectangle is the one summarized, whichever corner was clicked.
    doubleClickCell(2, 4, Qt::ShiftModifier);
    const pelmora::TGridRect selected = form1->SortGrid1->Selection();
    ASSERT_EQ(selected, (pelmora::TGridRect{2, 1, 5, 4}));
    EXPECT_EQ(form3->Edit1->text(), form1->SortGrid1->Cells(0, 4));
    EXPECT_EQ(form3->Edit4->text(), form1->SortGrid1->Cells(5, 0));
    EXPECT_EQ(form3->Edit6->text(), form1->SortGrid1->Cells(5, 4));
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
}

TEST_F(SummaryCommands, DoubleClickInLoanModeSummarizesThatCell) {
    retype(form1->per, "12");
    clickRadio(form1->RadioGroup1->button(1)); // Loan
    retype(form1->pmt, "8791.59");
    openPanel();
    ASSERT_EQ(form1->SortGrid1->Cells(0, 3), "8791.59");
    ASSERT_EQ(form1->SortGrid1->Cells(3, 3), "100000.01");
    doubleClickCell(3, 3);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<QString> expected = {
        "100000.01", "Monthly 12", "12", "10", "8791.59", "8791.59", "100000.01",
        "-91208.42", "8791.59",    "0",  "0",  "0.00",    "8791.59"};
    EXPECT_EQ(fieldTexts(*form3), expected);
    EXPECT_TRUE(form3->isVisible());
}

// After a change of compute mode the table is empty until the next Calculate: the
// double-click stops at the first conversion and the window stays hidden.
TEST_F(SummaryCommands, DoubleClickOnTheEmptiedTableStopsWithTheConversionError) {
    openPanel();
    clickRadio(form1->RadioGroup1->button(1)); // Loan: the grid is emptied
    doubleClickCell(2, 2);
    EXPECT_EQ(boxes.errors, QStringList{"'' is not a valid floating point value."});
    EXPECT_FALSE(form3->isVisible());
}

// Without a default printer the print reports what is missing; the summary fields
// already hold the main window's figures, and the summary window is not shown.
TEST_F(SummaryCommands, PrintWithoutADefaultPrinterReportsItAfterFillingTheFields) {
    markSummary();
    QTest::mouseClick(form1->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(boxes.errors, QStringList{"There is no default printer to print the result on."});
    EXPECT_EQ(form3->Edit1->text(), "100000");
    EXPECT_EQ(form3->Edit5->text(), "") << "no Calculate before a print";
    EXPECT_EQ(form3->Edit12->text(), "0.00");
    EXPECT_FALSE(form3->isVisible());

    boxes.errors.clear();
    form1->Print1->trigger();
    EXPECT_EQ(boxes.errors, QStringList{"There is no default printer to print the result on."});
}

int main(int argc, char** argv) {
    // No printer is reachable from this test: the scheduler it would ask does not exist.
    qputenv("CUPS_SERVER", "/nonexistent/pelmora-no-cups.sock");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
