// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_MODEFORMULAS_H
#define PELMORA_REFERENCE_MODEFORMULAS_H

#include "LoanFields.h"
#include "LoanFigures.h"

namespace pelmora {

// The per-mode formulas that the single calculation and the result table share; each
// works on the figures in place, in the order of operations the results depend on.
// (The payment formula and the power steps live in Growth.h, beside the rate search.)

// Loan mode, after the power steps: WorkFactor := Growth; WorkValue := ((Growth - 1) x
// Payment) / PeriodRate; Result := WorkValue / WorkFactor.
void loanFromGrowth(LoanFigures& f);

// Period mode at RatePercent: Growth := 1 - Loan x PeriodRate / Payment, taken through
// its 12-decimal text, then Result := -ln(Growth) / ln(1 + PeriodRate). Returns false at
// the stop where the payment exactly covers one period's interest (Growth 0 after the
// text trip; Growth and StepFactor are then 1): the caller sets per to "0" and ends.
bool periodsFromPayment(LoanFigures& f, char decimalSeparator);

// The per-period taxes and insurance: the annual texts Edit1 and Edit2 divided by
// Frequency, both converted before either is written to Edit3 and Edit4 as "0.00".
struct PerPeriodShares {
    double taxes;
    double insurance;

    // The payment with both shares added unrounded, in this order, in extended precision.
    long double addedTo(double payment) const;
};
PerPeriodShares writePerPeriodShares(LoanFields& fields, double frequency, char decimalSeparator);

} // namespace pelmora

#endif // PELMORA_REFERENCE_MODEFORMULAS_H
