#include "Hitung.h"

#include "Growth.h"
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
        const double taxes = xm::store(xm::div(number(fields_.Edit1), f_.Frequency));
        const double insurance = xm::store(xm::div(number(fields_.Edit2), f_.Frequency));
        fields_.Edit3 = FormatNumber(taxes, FixedPattern::TwoDecimals, separator_);
        fields_.Edit4 = FormatNumber(insurance, FixedPattern::TwoDecimals, separator_);
        write(c, r, xm::add(xm::add(f_.Result, taxes), insurance), FixedPattern::TwoDecimals);
    }

    void loanCell(int c, int r) {
        grow(f_.RatePercent);
        f_.WorkFactor = f_.Growth;
        f_.WorkValue =
            xm::store(xm::div(xm::mul(xm::sub(f_.Growth, 1.0L), f_.Payment), f_.PeriodRate));
        f_.Result = xm::store(xm::div(f_.WorkValue, f_.WorkFactor));
        write(c, r, f_.Result, FixedPattern::TwoDecimals);
    }

    // At the stop, per reads "0" and no further cell is computed; this cell keeps its
    // previous text.
    bool periodCell(int c, int r) {
        f_.PowerIndex = 1;
        setPeriodRate(f_, f_.RatePercent);
        f_.Growth = xm::store(xm::sub(1.0L, xm::div(xm::mul(f_.Loan, f_.PeriodRate), f_.Payment)));
        f_.Growth = number(FormatNumber(f_.Growth, FixedPattern::TwelveDecimals, separator_));
        if (f_.Growth == 0) {
            fields_.setPer("0", separator_);
            f_.Growth = 1;
            f_.StepFactor = 1;
            return false;
        }
        f_.StepFactor = xm::store(xm::ln(f_.Growth));
        f_.WorkFactor = xm::store(xm::ln(xm::add(1.0L, f_.PeriodRate)));
        f_.WorkValue = -f_.StepFactor;
        f_.Result = xm::store(xm::div(f_.WorkValue, f_.WorkFactor));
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
