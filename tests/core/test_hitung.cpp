/*
 * Drives hitung over a five-by-five TextMatrix whose row 0 holds the column headings, whose column
 * 0 holds the row headings and whose body starts as "prev", then checks the cells, the LoanFields
 * and LoanFigures left behind, and the progress calls. Each MatrixRun owns all of these and go
 * hands them to hitung in one call, turning a thrown CalcError into its text. The cases show the
 * cells filled column by column, each cell reading its own column and row headings, so a failure
 * or a zero stop leaves every later cell as "prev".
 */
#include "CoreTestSupport.h"

#include "core/Hitung.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

using Headings = std::array<std::string, 5>;

// A matrix whose body reads "prev" everywhere, so an untouched cell is plain to see.
TextMatrix matrixWith(const Headings& columns, const Headings& rows) {
    TextMatrix m;
    for (int i = 1; i <= 5; ++i) {
        // setCell takes the column first: column headings run along row 0 and row headings down
        // column 0.
        m.setCell(i, 0, columns[i - 1]);
        m.setCell(0, i, rows[i - 1]);
        for (int r = 1; r <= 5; ++r)
            m.setCell(i, r, "prev");
    }
    return m;
}

// Reads rows 1 to 5 of one column, leaving out its heading in row 0.
std::array<std::string, 5> column(const MatrixCells& m, int c) {
    std::array<std::string, 5> texts;
    for (int r = 1; r <= 5; ++r)
        texts[r - 1] = m.cell(c, r);
    return texts;
}

// Records every change of the progress indicator.
struct RecordingProgress : PlainProgress {
    // Each call is logged before it is forwarded, so the log keeps the exact order of calls while
    // PlainProgress still answers position().
    std::vector<std::string> log;
    void setPosition(int p) override {
        log.push_back("pos " + std::to_string(p));
        PlainProgress::setPosition(p);
    }
    void setMaximum(int m) override {
        log.push_back("max " + std::to_string(m));
        PlainProgress::setMaximum(m);
    }
};

LoanFigures monthly(double periods) {
    LoanFigures f;
    f.Frequency = 12;
    f.Periods = periods;
    return f;
}

const Headings kRates = {"9.75", "9.875", "10", "10.125", "10.25"};
const Headings kLoans = {"99800", "99900", "100000", "100100", "100200"};

struct MatrixRun {
    TextMatrix matrix;
    LoanFields fields;
    LoanFigures figures;
    RecordingProgress progress;
    std::string error;

    MatrixRun(const Headings& columns, const Headings& rows, LoanFigures start)
        : matrix(matrixWith(columns, rows)), figures(start) {}

    // Returns itself so a run can be built and started in one expression; error stays empty when
    // hitung returns normally.
    MatrixRun& go(ComputeMode mode, bool includeTaxes = false, char separator = '.') {
        error = errorOf(
            [&] { hitung(matrix, fields, figures, mode, includeTaxes, progress, separator); });
        return *this;
    }
};

} // namespace

TEST(HitungPayment, FillsEveryCellColumnByColumn) {
    MatrixRun run(kRates, kLoans, monthly(360));
    run.go(ComputeMode::Payment);
    EXPECT_EQ(run.error, "");
    using Col = std::array<std::string, 5>;
    EXPECT_EQ(column(run.matrix, 1), (Col{"857.44", "858.30", "859.15", "860.01", "860.87"}));
    EXPECT_EQ(column(run.matrix, 3), (Col{"875.82", "876.69", "877.57", "878.45", "879.33"}));
    // The state of the last cell computed, (5, 5), stays behind.
    EXPECT_EQ(run.figures.RatePercent, 10.25);
    EXPECT_EQ(run.figures.Loan, 100200);
    EXPECT_EQ(run.figures.PowerIndex, 360);
    EXPECT_EQ(run.matrix.cell(5, 5),
              FormatNumber(run.figures.Result, FixedPattern::TwoDecimals, '.'));
    // Payment mode never calls the progress indicator.
    EXPECT_TRUE(run.progress.log.empty());
}

TEST(HitungPayment, TaxesAddTheirSharesToEveryCell) {
    MatrixRun plain(kRates, kLoans, monthly(360));
    plain.go(ComputeMode::Payment);
    MatrixRun taxed(kRates, kLoans, monthly(360));
    taxed.fields.Edit1 = "1200";
    taxed.fields.Edit2 = "600";
    taxed.go(ComputeMode::Payment, true);
    EXPECT_EQ(taxed.error, "");
    // Each cell gains 1200/12 + 600/12 = 150 over the untaxed run, e.g. cell (3, 3): 877.57 + 150
    // = 1027.57.
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(taxed.matrix.cell(c, r),
                      FormatNumber(TextToNumber(plain.matrix.cell(c, r), '.') + 150.0L,
                                   FixedPattern::TwoDecimals, '.'));
    EXPECT_EQ(taxed.matrix.cell(3, 3), "1027.57");
    EXPECT_EQ(taxed.fields.Edit3, "100.00");
    EXPECT_EQ(taxed.fields.Edit4, "50.00");
}

TEST(HitungPayment, CommaSeparator) {
    MatrixRun run({"9,75", "9,875", "10", "10,125", "10,25"}, kLoans, monthly(360));
    run.fields.Edit1 = "1200,5";
    run.fields.Edit2 = "600";
    run.go(ComputeMode::Payment, true, ',');
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.matrix.cell(3, 3), "1027,61"); // 877.57 + 100.041.. + 50
    // 1200.5 / 12 = 100.0416.., written with the comma and two decimals.
    EXPECT_EQ(run.fields.Edit3, "100,04");
}

TEST(HitungFailures, EndTheRunAtTheirCell) {
    struct Case {
        const char* label;
        ComputeMode mode;
        Headings columns;
        Headings rows;
        bool includeTaxes;
        std::string error;
        int completeColumns; // columns fully written before the failure
        int writtenRows;     // rows of the next column written before it
    };
    // In the last case, at 10 % a month's interest on the smallest loan, 99800, is about 831.67,
    // so the payment 800 in column 4 fails after columns 1 to 3.
    const Case cases[] = {
        {"rate heading 0",
         ComputeMode::Payment,
         {"9.75", "9.875", "0", "10.125", "10.25"},
         kLoans,
         false,
         kInvalidOperationMessage,
         2,
         0},
        {"rate heading 0, loan mode",
         ComputeMode::Loan,
         {"0", "9.875", "10", "10.125", "10.25"},
         {"877.57", "880", "890", "900", "910"},
         false,
         kInvalidOperationMessage,
         0,
         0},
        {"empty row heading",
         ComputeMode::Payment,
         kRates,
         {"99800", "99900", "", "100100", "100200"},
         false,
         "'' is not a valid floating point value",
         0,
         2},
        {"empty column heading",
         ComputeMode::Loan,
         {"9.75", "", "10", "10.125", "10.25"},
         kLoans,
         false,
         "'' is not a valid floating point value",
         1,
         0},
        // The taxes text is read after the cell got its payment: that cell is written.
        {"refused taxes text", ComputeMode::Payment, kRates, kLoans, true,
         "'x' is not a valid floating point value", 0, 1},
        {"period: payment heading 0",
         ComputeMode::Period,
         {"1000", "0", "1100", "1200", "1300"},
         kLoans,
         false,
         kDivisionByZeroMessage,
         1,
         0},
        {"period: payment below interest",
         ComputeMode::Period,
         {"1000", "1100", "1200", "800", "1300"},
         kLoans,
         false,
         kInvalidOperationMessage,
         3,
         0},
    };
    // Every case puts "x" into Edit1, so only the case that reads the taxes text fails on it.
    for (const Case& c : cases) {
        LoanFigures start = monthly(360);
        start.RatePercent = 10;
        MatrixRun run(c.columns, c.rows, start);
        run.fields.Edit1 = "x";
        run.go(c.mode, c.includeTaxes);
        EXPECT_EQ(run.error, c.error) << c.label;
        for (int col = 1; col <= 5; ++col)
            for (int r = 1; r <= 5; ++r) {
                // A cell counts as written if its column lies wholly before the failing one, or if
                // it is in the failing column above the failing row; e.g. the empty heading of row
                // 3 leaves only (1, 1) and (1, 2) written.
                const bool written = col <= c.completeColumns ||
                                     (col == c.completeColumns + 1 && r <= c.writtenRows);
                EXPECT_EQ(run.matrix.cell(col, r) != "prev", written)
                    << c.label << ": cell " << col << "," << r << " reads "
                    << run.matrix.cell(col, r);
            }
    }
}

TEST(HitungLoan, FromRateAndPaymentHeadings) {
    MatrixRun run(kRates, {"877.57", "880", "890", "900", "910"}, monthly(360));
    run.go(ComputeMode::Loan);
    EXPECT_EQ(run.error, "");
    // Rate 10 and payment 877.57 over 360 months give back the loan 100000 less the rounding of
    // that payment.
    EXPECT_EQ(run.matrix.cell(3, 1), "99999.82");
    EXPECT_EQ(run.figures.Payment, 910); // the row heading of the last cell
}

TEST(HitungPeriod, CountsAndTheZeroStop) {
    LoanFigures start = monthly(360);
    start.RatePercent = 10;
    MatrixRun run({"980", "1000", "1100", "1200", "1300"},
                  {"99800", "100000", "100100", "100200", "100300"}, start);
    run.fields.per = "360";
    run.go(ComputeMode::Period);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.matrix.cell(1, 1), "227.5136");
    EXPECT_EQ(run.matrix.cell(2, 2), "215.9058");
    EXPECT_EQ(run.fields.per, "360");

    // At 12 % a payment of 1200 exactly covers the interest of 120000.
    start.RatePercent = 12;
    MatrixRun stop({"1500", "1200", "1300", "1400", "1500"},
                   {"100000", "110000", "120000", "130000", "140000"}, start);
    stop.fields.per = "360";
    stop.go(ComputeMode::Period);
    EXPECT_EQ(stop.error, "");
    // The zero stop sets per to "0" and ends the run with no error: cell (2, 3), payment 1200
    // against the loan 120000, and every later cell keep "prev".
    EXPECT_EQ(stop.fields.per, "0");
    EXPECT_NE(stop.matrix.cell(2, 2), "prev");
    EXPECT_EQ(stop.matrix.cell(2, 3), "prev"); // the stopping cell keeps its text
    EXPECT_EQ(stop.matrix.cell(2, 4), "prev");
    EXPECT_EQ(stop.matrix.cell(5, 5), "prev");
    EXPECT_EQ(stop.figures.Growth, 1);
    EXPECT_EQ(stop.figures.StepFactor, 1);
}

TEST(HitungPeriods, OnePeriodOrLessMakesNoMultiplication) {
    // Each count of one period or less gives the one-period payment 100000 x (1 + 12/1200) =
    // 101000.
    for (double periods : {1.0, 0.0, -3.0}) {
        LoanFigures start = monthly(periods);
        MatrixRun run({"12", "1", "2", "3", "4"}, {"100000", "1", "2", "3", "4"}, start);
        run.go(ComputeMode::Payment);
        EXPECT_EQ(run.matrix.cell(1, 1), "101000.00") << "Periods " << periods;
    }
}

// One period keeps the scan cheap: the payment is Loan x (1 + rate / 1200), so each
// cell's rate is known in closed form; the first candidate in the window lies at most
// 0.00003 below it, and the text shows 4 decimals.
TEST(HitungRates, FillsEveryCellAndStepsTheProgress) {
    MatrixRun run({"5001", "5002", "5003", "5004", "5005"},
                  {"4996", "4997", "4998", "4999", "5000"}, monthly(1));
    run.go(ComputeMode::Rates);
    EXPECT_EQ(run.error, "");
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) {
            const double payment = 5000 + c, loan = 4995 + r;
            // The closed form, e.g. cell (1, 1): (5001 / 4996 - 1) x 1200 = 1.2010 to four
            // decimals.
            const double rate = (payment / loan - 1) * 1200;
            EXPECT_NEAR(TextToNumber(run.matrix.cell(c, r), '.'), rate, 0.0001)
                << "cell " << c << "," << r;
        }
    // The position goes to 0 and the maximum to the five columns before the first cell, then steps
    // once after each column and returns to 0 at the end.
    EXPECT_EQ(run.progress.log, (std::vector<std::string>{"pos 0", "max 5", "pos 1", "pos 2",
                                                          "pos 3", "pos 4", "pos 5", "pos 0"}));
    // The search index reads 10,000,000 once the last cell's search is over.
    EXPECT_EQ(run.figures.SearchIndex, 10'000'000);
}

TEST(HitungRates, MatchNearTenPercentThenAnError) {
    // The empty second row ends the run after the first cell; the progress stays.
    MatrixRun run({"877.57", "1", "1", "1", "1"}, {"100000", "", "1", "1", "1"}, monthly(360));
    // The preset position 3 shows that the run resets the position at its start.
    run.progress.setPosition(3);
    run.progress.log.clear();
    run.go(ComputeMode::Rates);
    EXPECT_EQ(run.error, "'' is not a valid floating point value");
    EXPECT_EQ(run.matrix.cell(1, 1), "10.0000");
    EXPECT_EQ(run.matrix.cell(1, 2), "prev");
    // The accepted candidate lies 0.00002 below 10 and shows as "10.0000".
    EXPECT_EQ(run.figures.RatePercent, 9.99998);
    EXPECT_EQ(run.progress.position(), 0);
    // The error comes inside column 1, so no step is logged and the position stays at the 0 set at
    // the start.
    EXPECT_EQ(run.progress.log, (std::vector<std::string>{"pos 0", "max 5"}));
}

TEST(HitungRates, MissLeavesTheCellAndRateHeadingZeroFaults) {
    // 10008333.40 lies between two one-period candidates: no match, no message.
    MatrixRun miss({"10008333.40", "x", "1", "1", "1"}, {"10000000", "1", "1", "1", "1"},
                   monthly(1));
    // The miss leaves RatePercent as it was and TrialRate at the last candidate, and the run goes
    // on to column 2, whose heading "x" then fails.
    miss.figures.RatePercent = 7;
    miss.go(ComputeMode::Rates);
    EXPECT_EQ(miss.error, "'x' is not a valid floating point value");
    EXPECT_EQ(miss.matrix.cell(1, 1), "prev");
    EXPECT_EQ(miss.figures.RatePercent, 7);
    EXPECT_EQ(miss.figures.TrialRate, 100);

    // Frequency 0 faults at the first candidate.
    LoanFigures start = monthly(12);
    start.Frequency = 0;
    MatrixRun fault({"100", "1", "1", "1", "1"}, {"1000", "1", "1", "1", "1"}, start);
    fault.go(ComputeMode::Rates);
    EXPECT_EQ(fault.error, kDivisionByZeroMessage);
}
