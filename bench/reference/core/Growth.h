// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_GROWTH_H
#define PELMORA_REFERENCE_GROWTH_H

#include "Cancellation.h"
#include "ExtendedMath.h"
#include "LoanFigures.h"

#include <cstdint>
#include <limits>

namespace pelmora {

// The steps shared by itung, hitung and the rate search: the rate per period, the
// growth factor built by repeated multiplication and the payment formula. Each
// assignment rounds to double as it is stored in LoanFigures; within one formula the
// intermediates stay in extended precision. The results depend on this exact order.

// PeriodRate := annualRatePercent / Frequency / 100, the two divisions in this order.
inline void setPeriodRate(LoanFigures& f, double annualRatePercent) {
    f.PeriodRate = xm::store(xm::div(xm::div(annualRatePercent, f.Frequency), 100.0L));
}

// Growth := (1 + PeriodRate) to the power Periods, by Periods - 1 multiplications,
// each product rounded to double (through the extended product, the double rounding
// the calculation has always had). Never pow(): the rounding of every step is part
// of the result.
//
// The loop counts PowerIndex up from 1 and stops once PowerIndex >= Periods. For the
// whole counts the period field supplies this is "until PowerIndex equals Periods";
// a fractional count acts as its ceiling (2.5 makes two multiplications, like 3), and
// a count beyond the 32-bit range stops when PowerIndex reaches INT32_MAX, so the
// loop ends for every Periods. Periods of 1 or less make no multiplication. A long
// loop polls the thread's stop request (Cancellation.h) every kStopPollSteps steps.
inline void growByRepeatedMultiplication(LoanFigures& f) {
    f.PowerIndex = 1;
    f.Growth = xm::store(xm::add(1.0L, f.PeriodRate));
    f.StepFactor = f.Growth;
    if (!(f.Periods > 1))
        return;

    // The product of two finite doubles is always finite and never NaN in extended
    // precision, so the only fault the loop can meet is the overflow of the store.
    const long double step = f.StepFactor;
    double growth = f.Growth;
    std::int32_t index = 1;
    do {
        ++index;
        const double next = static_cast<double>(growth * step);
        if (std::isinf(next)) [[unlikely]] {
            f.PowerIndex = index; // the faulting assignment to Growth stores nothing
            f.Growth = growth;
            raiseOverflow();
        }
        growth = next;
        if ((index & (kStopPollSteps - 1)) == 0) [[unlikely]]
            pollStop(); // a stopped calculation leaves the figures as they stood
    } while (index < f.Periods && index != std::numeric_limits<std::int32_t>::max());
    f.PowerIndex = index;
    f.Growth = growth;
}

// The power steps with the rate read in their order of the single calculation:
// PowerIndex := 1 before PeriodRate.
inline void growAtRate(LoanFigures& f, double annualRatePercent) {
    f.PowerIndex = 1;
    setPeriodRate(f, annualRatePercent);
    growByRepeatedMultiplication(f);
}

// The payment formula: WorkFactor := (Growth - 1) / PeriodRate; WorkValue := Loan x
// Growth; Result := WorkValue / WorkFactor.
inline void paymentFromGrowth(LoanFigures& f) {
    f.WorkFactor = xm::store(xm::div(xm::sub(f.Growth, 1.0L), f.PeriodRate));
    f.WorkValue = xm::store(xm::mul(f.Loan, f.Growth));
    f.Result = xm::store(xm::div(f.WorkValue, f.WorkFactor));
}

// The acceptance window of the rate search: from 0.0001 below to 0.001 above the
// payment, both bounds formed in extended precision. Lopsided on purpose.
struct RateWindow {
    long double lower;
    long double upper;

    explicit RateWindow(double payment)
        : lower(static_cast<long double>(payment) - 0.0001L),
          upper(static_cast<long double>(payment) + 0.001L) {}

    bool contains(double trialPayment) const {
        return lower <= trialPayment && trialPayment <= upper;
    }
};

// One candidate of the rate search: SearchIndex := index; TrialRate := index / 100000
// (extended, then stored); the power steps at TrialRate; the payment formula.
inline void evaluateCandidate(LoanFigures& f, std::int32_t index) {
    f.SearchIndex = index;
    f.TrialRate = xm::store(xm::div(static_cast<long double>(index), 100000.0L));
    growAtRate(f, f.TrialRate);
    paymentFromGrowth(f);
}

} // namespace pelmora

#endif // PELMORA_REFERENCE_GROWTH_H
