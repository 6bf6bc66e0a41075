// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_LOANFIGURES_H
#define PELMORA_REFERENCE_LOANFIGURES_H

#include <cstdint>

namespace pelmora {

// The program-wide calculation state. All zero at start, never reset; written only
// by itung and hitung. Every field assignment rounds to double; formulas may hold
// intermediates in extended precision (long double).
struct LoanFigures {
    double Loan = 0;
    double Payment = 0;
    double Periods = 0;
    double RatePercent = 0;
    double Frequency = 0;
    double PeriodRate = 0;
    double WorkValue = 0;
    double WorkFactor = 0;
    double Growth = 0;
    double StepFactor = 0;
    double Result = 0;
    double TotalPaid = 0;
    double InterestPaid = 0;
    double TrialRate = 0;
    std::int32_t PowerIndex = 0;
    std::int32_t SearchIndex = 0;

    bool operator==(const LoanFigures&) const = default;
};

} // namespace pelmora

#endif // PELMORA_REFERENCE_LOANFIGURES_H
