// What the schedule window shows of a computed schedule, without its fields: the totals
// beside the table (and in the report and the clipboard), the table's columns against the
// CSV file's, and the balance chart's marks at rate changes. Schedules come from the engine
// for inputs built here; the expected figures are published ones or were worked out apart
// from the program (tests/core/apr_reference.py, loan_terms_reference.py, the calendar's
// row-by-row case), as the core's tests reproduce them.
#include "Schedule/ScheduleChartView.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleModels.h"
#include "Schedule/ScheduleTotals.h"
#include "core/ScheduleCsv.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QtTest>

#include <memory>

using namespace pelmora;

namespace {

RateChange changeAt(int payment, const char* rate) {
    RateChange change;
    change.fromPayment = payment;
    change.rate = parseDecimalRate(rate);
    return change;
}

// The loans of the cases, by name.
ScheduleInputs loanOf(const QString& name) {
    ScheduleInputs in;
    const auto set = [&](Money loan, const char* rate, int perYear, int n, const char* date) {
        in.loan = loan;
        in.annualRate = parseDecimalRate(rate);
        in.paymentsPerYear = perYear;
        in.payments = n;
        in.loanDate = parseIsoDate(date);
    };
    if (name.startsWith(QLatin1String("30 years"))) {
        set(20000000, "6", 12, 360, "2026-01-31");
        if (name.contains(QLatin1String("upfront fee")))
            in.fees = {200000};
    } else if (name == QLatin1String("periodic fee")) {
        set(1000000, "5", 12, 36, "2025-06-30");
        in.periodicFee = 500;
    } else if (name.startsWith(QLatin1String("12.95 %")) ||
               name.startsWith(QLatin1String("12.85 %"))) {
        // 10,000 lent, 11,295 (11,285) repaid a year later: both rates are exactly 12.95 %
        // (12.85 %), a half at the EU figure's second decimal, which rounds up.
        set(1000000, name.startsWith(QLatin1String("12.95")) ? "12.95" : "12.85", 1, 1,
            "2026-03-01");
    } else if (name == QLatin1String("one payment on the loan date")) {
        set(1000000, "5", 12, 1, "2026-03-01");
        in.timing = PaymentTiming::Begin;
    } else if (name == QLatin1String("negative amortization")) {
        set(10000000, "5", 12, 120, "2026-01-01");
        in.rateChanges = {changeAt(13, "15"), changeAt(37, "4")};
        in.afterRateChange = AfterRateChange::Term;
    } else if (name == QLatin1String("recast")) {
        set(20000000, "6", 12, 360, "2026-01-31");
        in.extraEffect = ExtraEffect::Payment;
        in.lumps = {{12, 1000000}};
    } else if (name.startsWith(QLatin1String("actual/365"))) {
        set(2500000, "7.25", 12, 12, "2026-01-15");
        in.dayCount = DayCount::Actual365;
        if (name.contains(QLatin1String("fee")))
            in.periodicFee = 250;
    }
    return in;
}

std::shared_ptr<const Schedule> scheduleOf(const ScheduleInputs& in) {
    return std::make_shared<const Schedule>(computeSchedule(in));
}

QString valueOf(const TotalLines& lines, const QString& caption) {
    for (const TotalLine& line : lines)
        if (line.caption == caption)
            return line.value;
    return QStringLiteral("(no line)");
}

QStringList columnsOf(const ScheduleTable& table) {
    return table.columnTitles();
}

QStringList csvLine(const std::string& csv, int line) {
    const QStringList lines = QString::fromStdString(csv).split(QStringLiteral("\r\n"));
    return lines.value(line).split(QLatin1Char(','));
}

} // namespace

class TestScheduleResults : public QObject {
    Q_OBJECT

private slots:
    // The totals of each loan, caption by caption; the captions a loan has no figure for
    // are not shown at all.
    void totals_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("shown"); // "caption=value"
        QTest::addColumn<QStringList>("absent");
        const QStringList termsTotals{"Fees paid", "Last payment", "Negative amortization",
                                      "Last regular payment", "Balloon payment"};
        // No fees: the EU rate is (1 + 0.005)^12 - 1 = 6.17 %, the US one the nominal rate.
        QTest::newRow("30 years, no fees") << "en_US"
                                           << QStringList{"Total paid=431,677.04",
                                                          "Amount received=200,000.00",
                                                          "Total amount payable=431,677.04",
                                                          "Total cost of credit=231,677.04",
                                                          "APR (EU)=6.2 %",
                                                          "APR (US)=6.000 %",
                                                          "Amount financed=200,000.00",
                                                          "Finance charge=231,677.04"}
                                           << termsTotals;
        QTest::newRow("30 years, 1 % upfront fee")
            << "en_US"
            << QStringList{"Fees paid=2,000.00",
                           "Amount received=198,000.00",
                           "Total amount payable=431,677.04",
                           "Total cost of credit=233,677.04",
                           "APR (EU)=6.3 %",
                           "APR (US)=6.094 %",
                           "Amount financed=198,000.00",
                           "Finance charge=233,677.04"}
            << QStringList{"Last payment", "Negative amortization"};
        QTest::newRow("30 years, 1 % upfront fee, German")
            << "de_DE"
            << QStringList{"Fees paid=2.000,00", "Amount received=198.000,00", "APR (EU)=6,3 %",
                           "APR (US)=6,094 %"}
            << QStringList{};
        QTest::newRow("periodic fee") << "en_US"
                                      << QStringList{"Fees paid=180.00",
                                                     "Amount received=10,000.00",
                                                     "Total amount payable=10,969.54",
                                                     "Total cost of credit=969.54",
                                                     "APR (EU)=6.3 %",
                                                     "APR (US)=6.108 %"}
                                      << QStringList{};
        QTest::newRow("12.95 %, one yearly payment")
            << "en_US"
            << QStringList{"Total amount payable=11,295.00", "APR (EU)=13.0 %", "APR (US)=12.950 %"}
            << QStringList{};
        // Up, not to the even digit.
        QTest::newRow("12.85 %, one yearly payment")
            << "en_US" << QStringList{"APR (EU)=12.9 %", "APR (US)=12.850 %"} << QStringList{};
        QTest::newRow("12.95 %, French")
            << "fr_FR" << QStringList{"APR (EU)=13,0 %", "APR (US)=12,950 %"} << QStringList{};
        // Its one payment falls on the loan date: no rate, and the line says why.
        QTest::newRow("one payment on the loan date")
            << "en_US"
            << QStringList{QStringLiteral("APR (EU)=") + kNoRepayment,
                           QStringLiteral("APR (US)=") + kNoRepayment}
            << QStringList{};
        // 15 % from payment 13 with the payment kept: it no longer covers the interest.
        QTest::newRow("negative amortization")
            << "en_US"
            << QStringList{"Payments made=143", "Negative amortization=from payment 13",
                           "Total paid=150,649.07", "Payoff date=2037-12-01"}
            << QStringList{"Last regular payment", "Fees paid"};
        QTest::newRow("recast") << "en_US"
                                << QStringList{"Last regular payment=1,138.40",
                                               "Interest saved=11,124.18"}
                                << QStringList{"Negative amortization"};
        QTest::newRow("actual/365")
            << "en_US" << QStringList{"Last payment=2,165.69", "Total interest=988.50"}
            << QStringList{"Balloon payment"};
    }
    void totals() {
        QFETCH(QString, locale);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        const ScheduleInputs in = loanOf(QString::fromLatin1(QTest::currentDataTag()));
        const Schedule s = computeSchedule(in);
        const TotalLines lines = scheduleTotalLines(in, s, creditCost(in, s), QLocale(locale));
        QStringList captions;
        for (const TotalLine& line : lines)
            captions << line.caption;
        for (const QString& expected : shown) {
            const QString caption = expected.section(QLatin1Char('='), 0, 0);
            QCOMPARE(caption + QLatin1Char('=') + valueOf(lines, caption), expected);
        }
        for (const QString& caption : absent)
            QVERIFY2(!captions.contains(caption), qPrintable(caption + " shown"));
        // Every loan has the contract's cost, each rate with what it means.
        for (const char* caption : {"Amount received", "Total amount payable",
                                    "Total cost of credit", "Amount financed", "Finance charge"})
            QVERIFY2(captions.contains(QLatin1String(caption)), caption);
        for (const TotalLine& line : lines) {
            if (line.caption == QLatin1String("APR (EU)"))
                QCOMPARE(line.explanation, QString::fromLatin1(kAprEuExplanation));
            if (line.caption == QLatin1String("APR (US)"))
                QCOMPARE(line.explanation, QString::fromLatin1(kAprUsExplanation));
        }
    }

    // The every-payment table has the CSV file's columns (the rate only where it varies)
    // and, in the C locale less its group separators, the very texts of its cells.
    void tableKeepsTheCsvColumns_data() {
        QTest::addColumn<QStringList>("titles");
        const QStringList plain{"No.",   "Date",    "Payment",         "Interest", "Principal",
                                "Extra", "Balance", "Interest so far", "Note"};
        QStringList days = plain, fee = plain, both = plain, rate = plain;
        days.insert(2, "Days");
        fee.insert(3, "Fee");
        both.insert(2, "Days");
        both.insert(4, "Fee");
        rate.insert(8, "Rate");
        QTest::newRow("30 years") << plain;
        QTest::newRow("actual/365") << days;
        QTest::newRow("periodic fee") << fee;
        QTest::newRow("actual/365 with a periodic fee") << both;
        QTest::newRow("negative amortization") << rate;
    }
    void tableKeepsTheCsvColumns() {
        QFETCH(QStringList, titles);
        const auto s = scheduleOf(loanOf(QString::fromLatin1(QTest::currentDataTag())));
        PaymentTable table;
        table.setSchedule(s, QLocale::c());
        QCOMPARE(columnsOf(table), titles);
        const std::string csv = scheduleCsv(*s);
        QStringList csvTitles = csvLine(csv, 0);
        const qsizetype rateColumn = csvTitles.indexOf(QStringLiteral("Rate"));
        if (!s->rateVaries)
            csvTitles.removeAt(rateColumn);
        QCOMPARE(csvTitles, titles);
        for (int row = 0; row < table.rowCount(); ++row) {
            QStringList cells = csvLine(csv, row + 1);
            if (!s->rateVaries)
                cells.removeAt(rateColumn);
            for (int column = 0; column < titles.size(); ++column)
                QCOMPARE(table.cellText(row, column).remove(QLatin1Char(',')), cells[column]);
        }
    }

    // Cells as a person reads them: the calendar's days and the fee, and the note on a
    // payment that does not cover its interest.
    void tableCells() {
        PaymentTable table;
        table.setSchedule(scheduleOf(loanOf(QStringLiteral("actual/365 with a periodic fee"))),
                          QLocale(QStringLiteral("en_US")));
        // 31 days of January and 28 of February at 7.25 % on actual/365.
        QCOMPARE(table.cellText(0, 2), QStringLiteral("31"));
        QCOMPARE(table.cellText(0, 5), QStringLiteral("153.94"));
        QCOMPARE(table.cellText(1, 2), QStringLiteral("28"));
        QCOMPARE(table.cellText(1, 4), QStringLiteral("2.50"));
        QCOMPARE(table.widestText(2).size(), 4); // up to 366 days and more

        table.setSchedule(scheduleOf(loanOf(QStringLiteral("negative amortization"))),
                          QLocale(QStringLiteral("en_US")));
        const int note = static_cast<int>(table.columnTitles().indexOf(QStringLiteral("Note")));
        const int rate = static_cast<int>(table.columnTitles().indexOf(QStringLiteral("Rate")));
        QCOMPARE(table.cellText(11, note), QString());
        QCOMPARE(table.cellText(11, rate), QStringLiteral("5"));
        QCOMPARE(table.cellText(12, 4), QStringLiteral("-90.50")); // principal of payment 13
        QCOMPARE(table.cellText(12, note), QStringLiteral("Negative amortization"));
        QCOMPARE(table.cellText(12, rate), QStringLiteral("15"));
        QCOMPARE(table.cellText(36, note), QString());
    }

    // A mark on the balance at each payment from which a new rate applies, and the same
    // told to a screen reader: in the chart's sentence and as a column of its figures.
    void rateChangesAreMarked() {
        const ScheduleInputs in = loanOf(QStringLiteral("negative amortization"));
        const auto s = scheduleOf(in);
        const std::unique_ptr<QChart> chart(makeBalanceChart(in, *s));
        QScatterSeries* marks = nullptr;
        for (QAbstractSeries* series : chart->series())
            if (series->name() == QLatin1String("Rate change"))
                marks = qobject_cast<QScatterSeries*>(series);
        QVERIFY(marks);
        QCOMPARE(marks->count(), 2);
        // Payments 13 and 37: 2027-02-01 and 2029-02-01, balances 92,183.00 and 93,861.95.
        QCOMPARE(marks->at(0), QPointF(chartPosition(parseIsoDate("2027-02-01")), 92183.00));
        QCOMPARE(marks->at(1), QPointF(chartPosition(parseIsoDate("2029-02-01")), 93861.95));

        ChartFigures figures(ChartFigures::Balance);
        figures.setSchedule(s, in);
        QCOMPARE(figures.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Rate"));
        QCOMPARE(figures.data(figures.index(12, 2), Qt::DisplayRole).toString(),
                 QStringLiteral("15 %"));
        QVERIFY2(figures.summary().endsWith(QStringLiteral(
                     "; rate 15 % from payment 13 on 2027-02-01; rate 4 % from payment 37 on "
                     "2029-02-01")),
                 qPrintable(figures.summary()));
        QCOMPARE(figures.changeAt(12), QStringLiteral("rate 15 % from payment 13 on 2027-02-01"));
        QCOMPARE(figures.changeAt(13), QString());

        // A loan without changes has no marks and no rate column.
        const ScheduleInputs plain = loanOf(QStringLiteral("30 years"));
        const std::unique_ptr<QChart> plainChart(makeBalanceChart(plain, *scheduleOf(plain)));
        QCOMPARE(plainChart->series().size(), 1);
        figures.setSchedule(scheduleOf(plain), plain);
        QCOMPARE(figures.columnCount(), 2);
    }

    // With a first payment date every date of the chart is a real payment's: the mark of a
    // change given by date, the end of the line without extras and the sentence telling
    // both. Payment k falls on 2027-03-01 + k - 1 months: 61 on 2032-03-01, 360 on
    // 2057-02-01 (counted from the loan date they would be 2032-02-15 and 2057-01-15).
    void datesFollowTheFirstPaymentDate() {
        ScheduleInputs in;
        in.loan = 30000000;
        in.annualRate = parseDecimalRate("4");
        in.payments = 360;
        in.loanDate = parseIsoDate("2027-01-15");
        in.firstPayment = parseIsoDate("2027-03-01");
        RateChange change;
        change.fromDate = parseIsoDate("2032-03-01");
        change.rate = parseDecimalRate("5.5");
        in.rateChanges = {change};
        in.lumps = {{24, 500000}};
        const auto s = scheduleOf(in);
        const std::unique_ptr<QChart> chart(makeBalanceChart(in, *s));
        QScatterSeries* marks = nullptr;
        QLineSeries* without = nullptr;
        for (QAbstractSeries* series : chart->series()) {
            if (series->name() == QLatin1String("Rate change"))
                marks = qobject_cast<QScatterSeries*>(series);
            if (series->name() == QLatin1String("Without extras"))
                without = qobject_cast<QLineSeries*>(series);
        }
        QVERIFY(marks && without);
        QCOMPARE(marks->count(), 1);
        QCOMPARE(marks->at(0).x(), chartPosition(parseIsoDate("2032-03-01")));
        QCOMPARE(without->at(without->count() - 1).x(), chartPosition(parseIsoDate("2057-02-01")));

        ChartFigures figures(ChartFigures::Balance);
        figures.setSchedule(s, in);
        const QString summary = figures.summary();
        QVERIFY2(summary.contains(QStringLiteral(" on 2057-02-01; with extras paid off ")),
                 qPrintable(summary));
        QVERIFY2(summary.endsWith(QStringLiteral("; rate 5.5 % from payment 61 on 2032-03-01")),
                 qPrintable(summary));
    }
};

QTEST_MAIN(TestScheduleResults)
#include "tst_schedule_results.moc"
