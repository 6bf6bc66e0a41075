// The schedule window opened from the main window: what it takes from there, how the
// schedule follows the fields, where a refused field's message goes, and its two views.
#include "ScheduleTestSupport.h"

#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Shared/FieldMarks.h"
#include "Shared/LocaleNumbers.h"
#include "core/ScheduleCsv.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

using pelmora::ScheduleField;

namespace {

// Every label text of the window, in one list: the totals are read as the user reads them.
QStringList labelTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    return texts;
}

// The value shown beside the schedule for a total's caption ("" when there is none).
QString totalShown(const QWidget& window, const QString& caption) {
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->accessibleName() == caption + ' ' + label->text())
            return label->text();
    return {};
}

// Where every input and the table sit in the window.
QList<QRect> fieldPlaces(ScheduleWindow& window) {
    QList<QRect> places;
    for (QWidget* widget :
         {static_cast<QWidget*>(window.loan), static_cast<QWidget*>(window.rate),
          static_cast<QWidget*>(window.payment), static_cast<QWidget*>(window.extraTo),
          static_cast<QWidget*>(window.lumps), static_cast<QWidget*>(window.table)})
        places << QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    return places;
}

std::string csvOf(const pelmora::Schedule& schedule) {
    return pelmora::scheduleCsv(schedule);
}

QLineEdit* fieldNamed(ScheduleWindow& window, const QString& name) {
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"loan", window.loan},
        {"payments", window.payments},
        {"rate", window.rate},
        {"payment", window.payment},
        {"extraAmount", window.extraAmount},
        {"extraFrom", window.extraFrom},
        {"extraTo", window.extraTo},
    };
    for (const auto& [fieldName, field] : fields)
        if (name == QLatin1String(fieldName))
            return field;
    return nullptr;
}

} // namespace

class TestScheduleWindow : public ScheduleTest {
    Q_OBJECT

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void prefilledFromTheMainWindowAfterCalculate() {
        calculate("100000", "12", "12");
        QCOMPARE(form->pmt->text(), QString("8884.88"));
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        // Ctrl+M in a number field opens the window; the key never reaches the field's filter.
        QCOMPARE(boxes->notices, QStringList());
        QCOMPARE(form->loan->text(), QString("100000"));

        QCOMPARE(window->loan->text(), QString("100000"));
        QCOMPARE(window->frequency->currentText(), QString("Monthly 12"));
        QCOMPARE(window->payments->text(), QString("12"));
        QCOMPARE(window->rate->text(), QString("12"));
        QCOMPARE(window->payment->text(), QString("8884.88"));
        QCOMPARE(window->loanDate->date(), QDate::currentDate());
        QCOMPARE(window->timing->currentText(), QString("End of period"));

        // A loan taken on a 31st: its payments fall on each month's last day up to the 31st.
        window->loanDate->setDate(QDate(2026, 1, 31));
        QCOMPARE(window->table->model()->rowCount(), 12);
        // Figures worked out apart from the program, each interest rounded to the cent
        // with halves away from zero, the last payment the balance plus its interest.
        QCOMPARE(rowText(*window, 0), QString("1 2026-02-28 8,884.88 1,000.00 7,884.88 0.00 "
                                              "92,115.12 1,000.00"));
        QCOMPARE(rowText(*window, 1), QString("2 2026-03-31 8,884.88 921.15 7,963.73 0.00 "
                                              "84,151.39 1,921.15"));
        QCOMPARE(rowText(*window, 11), QString("12 2027-01-31 8,884.85 87.97 8,796.88 0.00 "
                                               "0.00 6,618.53"));
        const QStringList shown = labelTexts(*window);
        // 1 % a month and no fees: APR (EU) (1.01)^12 - 1 = 12.68 %, APR (US) the nominal 12 %.
        for (const char* total :
             {"Total interest", "6,618.53", "Total paid", "106,618.53", "Payoff date", "2027-01-31",
              "Amount received", "100,000.00", "Total cost of credit", "APR (EU)", "12.7 %",
              "APR (US)", "12.000 %"})
            QVERIFY2(shown.contains(QString::fromLatin1(total)), total);
        // Each rate says what it is when pointed at, and to a screen reader with its caption
        // and value ("APR (EU) 12.7 %").
        for (const auto& [caption, explanation] :
             {std::pair{"APR (EU)", kAprEuExplanation}, std::pair{"APR (US)", kAprUsExplanation}}) {
            QLabel* value = nullptr;
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->text().endsWith(QLatin1String(" %")) &&
                    label->accessibleName() == QLatin1String(caption) + ' ' + label->text())
                    value = label;
            QVERIFY2(value, caption);
            QCOMPARE(value->toolTip(), QString::fromLatin1(explanation));
            QCOMPARE(value->accessibleDescription(), QString::fromLatin1(explanation));
        }

        // Chosen again after another Calculate: the same window takes the new figures and
        // keeps its own loan date, timing and extras.
        retype(window->extraAmount, "100");
        pickItem(form->ComboBox1, 6); // Quarterly 4
        calculate("50000", "8", "8");
        QCOMPARE(form->pmt->text(), QString("6825.49"));
        QCOMPARE(openSchedule(), window);
        QCOMPARE(window->loan->text(), QString("50000"));
        QCOMPARE(window->frequency->currentText(), QString("Quarterly 4"));
        QCOMPARE(window->payments->text(), QString("8"));
        QCOMPARE(window->payment->text(), QString("6825.49"));
        QCOMPARE(window->loanDate->date(), QDate(2026, 1, 31));
        QCOMPARE(window->extraAmount->text(), QString("100"));
        QCOMPARE(rowText(*window, 0), QString("1 2026-04-30 6,825.49 1,000.00 5,825.49 100.00 "
                                              "44,074.51 1,000.00"));
        QCOMPARE(boxes->errors, QStringList());
    }

    void beforeAnyCalculateThePaymentIsTheLevelOne() {
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        QCOMPARE(window->payment->text(), QString());
        QVERIFY(window->schedule());
        // 100000 for one month at 10 %: 100000 + 833.33 of interest.
        QCOMPARE(rowText(*window, 0).mid(13, 10), QString("100,833.33"));
    }

    // A refused text shows its message under its own field as it is typed; nothing is
    // shown in a box, the schedule and its exports go away until the text is mended.
    void refusedFieldShowsItsMessage_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("problemField");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mended");
        QTest::newRow("loan not an amount")
            << "loan"
            << "12-" << int(ScheduleField::Loan)
            << "'12-' does not read as an amount: write it as 1,234,567.89 or 1234567.89"
            << "100000";
        QTest::newRow("loan zero")
            << "loan"
            << "0" << int(ScheduleField::Loan) << "The loan must be more than 0.00"
            << "100000";
        QTest::newRow("negative rate")
            << "rate"
            << "-1" << int(ScheduleField::Rate) << "The rate must not be negative"
            << "12";
        QTest::newRow("payments not whole")
            << "payments"
            << "12.5" << int(ScheduleField::Payments)
            << "'12.5' does not read as a whole number: write it as 360 or 1,200"
            << "12";
        QTest::newRow("payment below the interest")
            << "payment"
            << "999.99" << int(ScheduleField::Payment)
            << "The payment 999.99 does not cover the first period's interest 1000.00: "
               "the loan would never be paid off"
            << "8884.88";
        QTest::newRow("extra to 0 is the last") << "extraTo"
                                                << "0" << int(ScheduleField::ExtraTo) << ""
                                                << "";
        QTest::newRow("extra beyond the end")
            << "extraFrom"
            << "13" << int(ScheduleField::ExtraFrom)
            << "The extra payments start at payment 13, after the last payment 12"
            << "";
    }

    void refusedFieldShowsItsMessage() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, problemField);
        QFETCH(QString, message);
        QFETCH(QString, mended);
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        retype(window->extraAmount, "50");
        QVERIFY(window->schedule());
        const QList<QRect> placesWhenSound = fieldPlaces(*window);

        QLineEdit* edit = fieldNamed(*window, field);
        retype(edit, typed);
        const auto where = static_cast<ScheduleField>(problemField);
        if (message.isEmpty()) {
            // "0" is no payment number to end at: it reads, and means "to the last".
            QCOMPARE(window->messageOf(where), QString());
            QVERIFY(window->schedule());
            return;
        }
        QCOMPARE(window->messageOf(where), message);
        QVERIFY(!window->schedule());
        QCOMPARE(window->table->model()->rowCount(), 0);
        QVERIFY(!window->ExportCsv->isEnabled());
        QVERIFY(!window->Copy->isEnabled());
        QCOMPARE(boxes->notices, QStringList());
        QCOMPARE(boxes->errors, QStringList());
        // The field is marked and described by its message; the problem is listed with
        // the field's caption; nothing in the window moved for it.
        QVERIFY(isMarked(edit));
        QCOMPARE(edit->accessibleDescription(), message);
        QCOMPARE(edit->toolTip(), message);
        QVERIFY(window->problemList().endsWith(QStringLiteral(": ") + message));
        QCOMPARE(fieldPlaces(*window), placesWhenSound);
        retype(edit, mended);
        QCOMPARE(window->messageOf(where), QString());
        QVERIFY(!isMarked(edit));
        QCOMPARE(edit->accessibleDescription(), QString());
        QCOMPARE(window->problemList(), QString());
        QVERIFY(window->schedule());
        QVERIFY(window->ExportCsv->isEnabled());
    }

    // Two wrong fields and a wrong one-off row: each is marked and each problem listed,
    // in field order, in the room the totals had.
    void everyProblemListed() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        const QRect tableWhenSound = window->table->geometry();
        const int statusHeight = window->findChild<QWidget*>("status")->height();
        retype(window->loan, "250,5");
        retype(window->rate, "1.2.3");
        window->lumps->insertRow(0);
        window->lumps->setItem(0, 0, new QTableWidgetItem("2"));
        window->lumps->setItem(0, 1, new QTableWidgetItem("5,00"));
        QCOMPARE(window->problemList(),
                 QString("Loan: '250,5' does not read as an amount: write it as 1,234,567.89 or "
                         "1234567.89\n"
                         "Annual rate: '1.2.3' does not read as a rate: write it as 6.25\n"
                         "One-off extras: Row 1: '5,00' does not read as an amount: write it as "
                         "1,234,567.89 or 1234567.89"));
        for (QWidget* field :
             {static_cast<QWidget*>(window->loan), static_cast<QWidget*>(window->rate),
              static_cast<QWidget*>(window->lumps)})
            QVERIFY2(isMarked(field), qPrintable(field->accessibleName()));
        QVERIFY(!isMarked(window->payments));
        // Marked visibly: the field's background is no longer the window's base colour.
        QVERIFY(window->loan->palette().color(QPalette::Base) !=
                window->payments->palette().color(QPalette::Base));
        QVERIFY(window->lumps->item(0, 1)->background().color() !=
                window->lumps->palette().color(QPalette::Base));
        QCOMPARE(window->findChild<QWidget*>("status")->height(), statusHeight);
        QCOMPARE(window->table->geometry(), tableWhenSound);
    }

    void oneOffExtrasAndTheirMessages() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        QTest::mouseClick(window->addLump, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "14");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "20000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // The list commits an edit ended by Enter from the event loop.
        QTRY_COMPARE(
            window->messageOf(ScheduleField::Lump),
            QString("Row 1: The one-off extra at payment 14 is after the last payment 12"));
        QVERIFY(!window->schedule());

        window->lumps->item(0, 0)->setText("3");
        QCOMPARE(window->messageOf(ScheduleField::Lump), QString());
        QVERIFY(window->schedule());
        // Payment 3 carries the 20000.00 on top of its 8884.88; the loan ends early, and
        // the savings are told against the same loan without the extra.
        QCOMPARE(rowText(*window, 2), QString("3 2026-04-30 8,884.88 841.51 8,043.37 20,000.00 "
                                              "56,108.02 2,762.66"));
        const pelmora::ScheduleTotals& totals = window->schedule()->totals;
        QVERIFY(totals.hasExtras);
        QCOMPARE(totals.interestWithoutExtras, pelmora::Money{661853});
        QVERIFY(totals.paymentsMade < 12);
        const QStringList shown = labelTexts(*window);
        QVERIFY(shown.contains("Interest saved"));
        QVERIFY(shown.contains(formatLocaleMoney(totals.interestSaved)));

        window->lumps->setCurrentCell(0, 0);
        QTest::mouseClick(window->removeLump, Qt::LeftButton);
        QVERIFY(!window->schedule()->totals.hasExtras);
    }

    // An upfront fee typed on its page: the cost beside the schedule is creditCost()'s for
    // the same inputs, and 1 % of a 30-year monthly loan at 6 % gives the reference's
    // 6.3 % (EU) and 6.094 % (US).
    void typedFeeGivesTheCreditCost() {
        calculate("200000", "360", "6");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        retype(window->payment, ""); // the level payment
        QCOMPARE(totalShown(*window, "APR (EU)"), QString("6.2 %"));
        QVERIFY(totalShown(*window, "Fees paid").isEmpty());

        QTest::mouseClick(window->openFees, Qt::LeftButton);
        QTest::mouseClick(window->fees->addFee, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "2,000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QTRY_VERIFY2(window->schedule() && window->schedule()->totals.feesPaid == 200000,
                     qPrintable(window->problemList()));

        pelmora::ScheduleInputs expected;
        expected.loan = 20000000;
        expected.annualRate = {6, 0};
        expected.payments = 360;
        expected.loanDate = std::chrono::year{2026} / std::chrono::January / 31;
        expected.fees = {200000};
        const pelmora::CreditCost cost =
            pelmora::creditCost(expected, pelmora::computeSchedule(expected));
        QCOMPARE(totalShown(*window, "APR (EU)"),
                 QString::fromStdString(pelmora::aprEuText(*cost.aprEu.rate)) + " %");
        QCOMPARE(totalShown(*window, "APR (US)"),
                 QString::fromStdString(pelmora::aprUsText(*cost.aprUs.rate)) + " %");
        QCOMPARE(totalShown(*window, "Amount received"), formatLocaleMoney(cost.amountReceived));
        QCOMPARE(totalShown(*window, "Total cost of credit"),
                 formatLocaleMoney(cost.totalCostOfCredit));
        QCOMPARE(totalShown(*window, "APR (EU)"), QString("6.3 %"));
        QCOMPARE(totalShown(*window, "APR (US)"), QString("6.094 %"));
        QCOMPARE(totalShown(*window, "Fees paid"), QString("2,000.00"));
        QCOMPARE(totalShown(*window, "Amount received"), QString("198,000.00"));
    }

    // The further inputs typed on their pages give the schedule the engine computes for the
    // same inputs; each changes what the plain loan gives.
    void furtherInputsGiveTheEnginesSchedule() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        retype(window->payment, ""); // the level payment
        pelmora::ScheduleInputs expected;
        expected.loan = 10000000;
        expected.annualRate = {12, 0};
        expected.payments = 12;
        expected.loanDate = std::chrono::year{2026} / std::chrono::January / 31;
        const std::string plain = csvOf(pelmora::computeSchedule(expected));
        QCOMPARE(csvOf(*window->schedule()), plain);

        // A rate change from payment 7 to 6.5 %, typed into its list.
        QTest::mouseClick(window->openTerms, Qt::LeftButton);
        QCOMPARE(window->shownInputPage(), window->terms);
        QTest::mouseClick(window->terms->addRateChange, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "6.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        expected.rateChanges = {{7, std::nullopt, {65, 1}}};
        QTRY_VERIFY2(window->schedule() &&
                         csvOf(*window->schedule()) == csvOf(pelmora::computeSchedule(expected)),
                     qPrintable(window->problemList()));
        QVERIFY(csvOf(*window->schedule()) != plain);
        QVERIFY(window->openTerms->text().contains("(in use)"));

        // Compounding twice a year, then a day count: the day count sets the compounding
        // aside, and both pages say so.
        pickItem(window->terms->compounding, window->terms->compounding->findData(2));
        expected.compoundingPerYear = 2;
        QCOMPARE(csvOf(*window->schedule()), csvOf(pelmora::computeSchedule(expected)));
        QVERIFY(window->terms->notice->isHidden());
        QTest::mouseClick(window->terms->back, Qt::LeftButton);
        QTest::mouseClick(window->openCalendar, Qt::LeftButton);
        pickItem(window->calendar->dayCount,
                 window->calendar->dayCount->findData(QStringLiteral("actual/365")));
        expected.dayCount = pelmora::DayCount::Actual365;
        QCOMPARE(csvOf(*window->schedule()), csvOf(pelmora::computeSchedule(expected)));
        QCOMPARE(window->calendar->notice->text().toStdString(),
                 pelmora::calendarNotice(expected).value());
        QVERIFY(window->calendar->notice->isVisible());

        // Fees: an upfront fee, a financed fee and a fee with every payment.
        QTest::mouseClick(window->calendar->back, Qt::LeftButton);
        QTest::mouseClick(window->openFees, Qt::LeftButton);
        QTest::mouseClick(window->fees->addFee, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "250");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QTRY_COMPARE(window->fees->fees->item(0, 0) ? window->fees->fees->item(0, 0)->text()
                                                    : QString(),
                     QString("250"));
        retype(window->fees->financedFee, "1,000");
        retype(window->fees->periodicFee, "4.99");
        expected.fees = {25000};
        expected.financedFee = 100000;
        expected.periodicFee = 499;
        QCOMPARE(csvOf(*window->schedule()), csvOf(pelmora::computeSchedule(expected)));
        QCOMPARE(window->schedule()->totals.feesPaid,
                 pelmora::computeSchedule(expected).totals.feesPaid);
    }

    // A refused rate change is listed with its row, tinted in its list, and marks the
    // button of its page, as the list itself may be out of sight.
    void refusedFurtherInputIsMarked() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->terms->rateChanges->setRowCount(2);
        window->terms->rateChanges->setItem(0, 0, new QTableWidgetItem("4"));
        window->terms->rateChanges->setItem(0, 1, new QTableWidgetItem("5"));
        window->terms->rateChanges->setItem(1, 0, new QTableWidgetItem("2026-13-01"));
        window->terms->rateChanges->setItem(1, 1, new QTableWidgetItem("6"));
        QVERIFY(!window->schedule());
        QCOMPARE(window->problemList(),
                 QString("Rate changes: Row 2: '2026-13-01' is not a date that exists"));
        QVERIFY(isMarked(window->terms->rateChanges));
        QVERIFY(isMarked(window->openTerms));
        QVERIFY(!isMarked(window->openFees));
        QVERIFY(window->terms->rateChanges->item(1, 0)->background() !=
                window->terms->rateChanges->item(0, 0)->background());

        // The engine's refusal of a change at payment 1 names the row too.
        window->terms->rateChanges->item(1, 0)->setText("1");
        QVERIFY(!window->schedule());
        QVERIFY2(window->problemList().startsWith("Rate changes: Row 2: "),
                 qPrintable(window->problemList()));
        window->terms->rateChanges->item(1, 0)->setText("6");
        QVERIFY2(window->schedule(), qPrintable(window->problemList()));
        QVERIFY(!isMarked(window->openTerms));
    }

    void byYearView() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        const QRect byYearTab = window->view->tabRect(1);
        QTest::mouseClick(window->view, Qt::LeftButton, {}, byYearTab.center());
        QCOMPARE(window->table->model(), static_cast<QAbstractItemModel*>(window->yearRows));
        QCOMPARE(window->table->model()->rowCount(), 2);
        // 2026: eleven payments, 2027: the last one.
        QCOMPARE(rowText(*window, 0),
                 QString("2026 11 97,733.68 6,530.56 91,203.12 0.00 8,796.88"));
        QCOMPARE(rowText(*window, 1), QString("2027 1 8,884.85 87.97 8,796.88 0.00 0.00"));
    }

    // A periodic fee is a column of the by-year view, after Paid, and of its PDF report.
    void byYearViewShowsTheFees() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        retype(window->fees->periodicFee, "2.5");
        QVERIFY2(window->schedule(), qPrintable(window->problemList()));
        QTest::mouseClick(window->view, Qt::LeftButton, {}, window->view->tabRect(1).center());
        QCOMPARE(window->yearRows->columnTitles(),
                 QStringList({"Year", "Payments", "Paid", "Fee", "Interest", "Principal", "Extra",
                              "Balance"}));
        // Eleven payments in 2026 and one in 2027, each with its fee of 2.50.
        QCOMPARE(rowText(*window, 0),
                 QString("2026 11 97,733.68 27.50 6,530.56 91,203.12 0.00 8,796.88"));
        QCOMPARE(rowText(*window, 1), QString("2027 1 8,884.85 2.50 87.97 8,796.88 0.00 0.00"));

        FileAnswers files;
        QTemporaryDir folder;
        files.path = folder.filePath("by-year.pdf");
        window->ExportPdf->trigger();
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", files.path, "-"});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression("Paid +Fee +Interest")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("2026 +11 +97,733.68 +27.50 +6,530.56")),
                 qPrintable(text));
    }

    // A date typed over the whole field replaces it, as in any text field.
    void loanDateTakesATypedDate() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2027, 1, 15));
        window->loanDate->setFocus();
        QTest::keyClick(window->loanDate, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->loanDate, "2030-06-01");
        QCOMPARE(window->loanDate->date(), QDate(2030, 6, 1));
        QCOMPARE(window->schedule()->rows.front().date,
                 std::chrono::year{2030} / std::chrono::July / 1);
    }

    // Save As has its keys on every platform, and no two commands of the File menu share
    // an underlined letter.
    void fileMenuKeys() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        FileAnswers files; // cancels
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(files.asked, QStringList({"Save Loan As: loan.pelmora"}));

        QMenu* file = window->menuBar()->actions().value(0)->menu();
        QMap<QChar, QString> letters;
        for (const QAction* action : file->actions()) {
            const QString text = action->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (action->isSeparator() || at < 0)
                continue;
            const QChar letter = text.at(at + 1).toLower();
            QVERIFY2(!letters.contains(letter),
                     qPrintable(text + " and " + letters.value(letter) + " share " + letter));
            letters.insert(letter, text);
        }
        QVERIFY(letters.size() >= 8);
    }

    // Where the user's decimal separator is a comma, the fields read and the table shows it.
    void commaLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        calculate("100000", "12", "12");
        QCOMPARE(form->pmt->text(), QString("8884,88"));
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        QVERIFY(window->schedule());
        QCOMPARE(window->schedule()->totals.regularPayment, pelmora::Money{888488});
        QCOMPARE(window->shownTable().cellText(0, 4), QString("7.884,88"));
        // A German full stop groups: 250.000 is a quarter of a million, not 250.
        retype(window->loan, "250.000");
        QCOMPARE(window->schedule()->rows.front().balance +
                     window->schedule()->rows.front().principal,
                 pelmora::Money{25000000});
        retype(window->loan, "100000");
        retype(window->extraAmount, "100,5");
        QCOMPARE(window->schedule()->rows[0].extra, pelmora::Money{10050});
    }
};

QTEST_MAIN(TestScheduleWindow)
#include "tst_schedule_window.moc"
