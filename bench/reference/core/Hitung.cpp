#include "Hitung.h"

#include "Growth.h"
#include "ModeFormulas.h"
#include "NumberText.h"
#include "RateSearch.h"

#include <type_traits>

namespace pelmora {

namespace {

constexpr int kFirst = 1;
constexpr int kLast = 5;

class MatrixCalculation {
public:
    MatrixCalculation(MatrixCells& matrix, LoanFields& fields, LoanFigures& figures,
                      bool includeTaxes, ProgressIndicator& progress, char separator)
        : matrix_(matrix), fields_(fields), f_(figures), includeTaxes_(includeTaxes),
          progress_(progress), separator_(separator) {}

    // Column by column, top to bottom; each column heading is read once, each row
    // heading at every cell. A failure ends the run at its cell: cells written
    // before keep their new texts.
    void run(ComputeMode mode) {
        switch (mode) {
        case ComputeMode::Payment:
            forEachCell(f_.RatePercent, f_.Loan, [this](int c, int r) { paymentCell(c, r); });
            break;
        case ComputeMode::Loan:
            forEachCell(f_.RatePercent, f_.Payment, [this](int c, int r) { loanCell(c, r); });
            break;
        case ComputeMode::Period:
            forEachCell(f_.Payment, f_.Loan, [this](int c, int r) { return periodCell(c, r); });
            break;
        case ComputeMode::Rates:
            rates();
            break;
        }
    }

private:
    double heading(int col, int row) const {
        return TextToNumber(matrix_.cell(col, row), separator_);
    }

    // `cell` returns false to end the whole run (the Period-mode stop).
    template <typename Cell> void forEachCell(double& columnFigure, double& rowFigure, Cell cell) {
        for (int c = kFirst; c <= kLast; ++c) {
            columnFigure = heading(c, 0);
            for (int r = kFirst; r <= kLast; ++r) {
                rowFigure = heading(0, r);
                if constexpr (std::is_same_v<decltype(cell(c, r)), bool>) {
                    if (!cell(c, r))
                        return;
                } else {
                    cell(c, r);
                }
            }
        }
    }

    void write(int c, int r, long double value, FixedPattern pattern) {
        matrix_.setCell(c, r, FormatNumber(value, pattern, separator_));
    }

    // The rate per period comes before the power steps here (PowerIndex := 1 follows
    // it), unlike the single calculation.
    void grow(double annualRatePercent) {
        setPeriodRate(f_, annualRatePercent);
        growByRepeatedMultiplication(f_);
    }

    void paymentCell(int c, int r) {
        grow(f_.RatePercent);
        paymentFromGrowth(f_);
        write(c, r, f_.Result, FixedPattern::TwoDecimals);
        if (!includeTaxes_)
            return;
        // Recomputed and rewritten at every cell; the shares are added unrounded.
        const PerPeriodShares shares = writePerPeriodShares(fields_, f_.Frequency, separator_);
        write(c, r, shares.addedTo(f_.Result), FixedPattern::TwoDecimals);
    }

    void loanCell(int c, int r) {
        grow(f_.RatePercent);
        loanFromGrowth(f_);
        write(c, r, f_.Result, FixedPattern::TwoDecimals);
    }

    // At the stop, per reads "0" and no further cell is computed; this cell keeps its
    // previous text.
    bool periodCell(int c, int r) {
        if (!periodsFromPayment(f_, separator_)) {
            fields_.setPer("0", separator_);
            return false;
        }
        write(c, r, f_.Result, FixedPattern::FourDecimals);
        return true;
    }

    // The progress bar starts at 0 with maximum 5 and steps once per finished column,
    // so the repeat-until-full around the columns is met after the first pass; one
    // pass is what runs. An error leaves the position where it was.
    void rates() {
        progress_.setPosition(0);
        progress_.setMaximum(kLast);
        for (int c = kFirst; c <= kLast; ++c) {
            f_.Payment = heading(c, 0);
            for (int r = kFirst; r <= kLast; ++r) {
                f_.Loan = heading(0, r);
                f_.TrialRate = 0;
                f_.SearchIndex = 0;
                // A miss leaves the cell as it was, silently. The search evaluates each
                // candidate in the single calculation's order (PowerIndex := 1 before the
                // rate per period); the orders differ only in PowerIndex after a fault of
                // that division, which needs a Frequency the window never supplies.
                if (searchRate(f_))
                    write(c, r, f_.RatePercent, FixedPattern::FourDecimals);
            }
            progress_.setPosition(progress_.position() + 1);
        }
        progress_.setPosition(0);
    }

    double number(const std::string& text) const { return TextToNumber(text, separator_); }

    MatrixCells& matrix_;
    LoanFields& fields_;
    LoanFigures& f_;
    bool includeTaxes_;
    ProgressIndicator& progress_;
    char separator_;
};

} // namespace

void hitung(MatrixCells& matrix, LoanFields& fields, LoanFigures& figures, ComputeMode mode,
            bool includeTaxes, ProgressIndicator& progress, char decimalSeparator) {
    MatrixCalculation(matrix, fields, figures, includeTaxes, progress, decimalSeparator).run(mode);
}

} // namespace pelmora
