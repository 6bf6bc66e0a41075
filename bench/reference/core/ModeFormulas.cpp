/*
 * Works the Loan and Period mode formulas and the per-period tax and insurance shares on one
 * shared LoanFigures in place. Each step goes through xm::store, so every assignment rounds to
 * double where the results depend on it. The Loan formula expects Growth, Payment and PeriodRate
 * already set. The Period formula sets PowerIndex and PeriodRate itself from RatePercent.
 */
#include "ModeFormulas.h"

#include "ExtendedMath.h"
#include "Growth.h"
#include "NumberText.h"

namespace pelmora {

void loanFromGrowth(LoanFigures& f) {
    f.WorkFactor = f.Growth;
    f.WorkValue = xm::store(xm::div(xm::mul(xm::sub(f.Growth, 1.0L), f.Payment), f.PeriodRate));
    f.Result = xm::store(xm::div(f.WorkValue, f.WorkFactor));
}

bool periodsFromPayment(LoanFigures& f, char decimalSeparator) {
    f.PowerIndex = 1;
    setPeriodRate(f, f.RatePercent);
    f.Growth = xm::store(xm::sub(1.0L, xm::div(xm::mul(f.Loan, f.PeriodRate), f.Payment)));
    // Through the 12-decimal text, so a remainder within half of 10^-12 of zero is
    // zero: a payment that covers the interest up to rounding noise meets the stop.
    f.Growth = TextToNumber(FormatNumber(f.Growth, FixedPattern::TwelveDecimals, decimalSeparator),
                            decimalSeparator);
    // Example: Loan 1000, PeriodRate 0.01 and Payment 10 give 1 - 10/10 = 0, the stop. The
    // logarithm on the next line is then never taken.
    if (f.Growth == 0) {
        f.Growth = 1;
        f.StepFactor = 1;
        return false;
    }
    f.StepFactor = xm::store(xm::ln(f.Growth));
    f.WorkFactor = xm::store(xm::ln(xm::add(1.0L, f.PeriodRate)));
    // With Growth between 0 and 1 the log is negative, so its negation gives a positive count:
    // Growth 0.5 at PeriodRate 0.01 gives 0.6931 / 0.00995, about 69.66 periods.
    f.WorkValue = -f.StepFactor;
    f.Result = xm::store(xm::div(f.WorkValue, f.WorkFactor));
    return true;
}

long double PerPeriodShares::addedTo(double payment) const {
    return xm::add(xm::add(payment, taxes), insurance);
}

PerPeriodShares writePerPeriodShares(LoanFields& fields, double frequency, char decimalSeparator) {
    // Both shares are computed before either field is written, so an Edit2 text that fails to
    // convert leaves Edit3 and Edit4 as they were.
    const PerPeriodShares shares{
        xm::store(xm::div(TextToNumber(fields.Edit1, decimalSeparator), frequency)),
        xm::store(xm::div(TextToNumber(fields.Edit2, decimalSeparator), frequency))};
    fields.Edit3 = FormatNumber(shares.taxes, FixedPattern::TwoDecimals, decimalSeparator);
    fields.Edit4 = FormatNumber(shares.insurance, FixedPattern::TwoDecimals, decimalSeparator);
    return shares;
}

} // namespace pelmora
