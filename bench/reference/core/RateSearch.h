// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_RATESEARCH_H
#define PELMORA_REFERENCE_RATESEARCH_H

#include "LoanFigures.h"

namespace pelmora {

inline constexpr int kLastCandidate = 10'000'000; // candidates 0.00001 % .. 100 %

// The candidate scan of the Rates mode, on figures.Loan, .Payment, .Periods and
// .Frequency: tries TrialRate = 0.00001, 0.00002, ... 100 percent in order and accepts
// the first whose payment lies in [Payment - 0.0001, Payment + 0.001]. On a match it
// sets RatePercent and returns true. Either way it leaves TrialRate, SearchIndex,
// PeriodRate, PowerIndex, Growth, StepFactor, WorkFactor, WorkValue and Result as the
// last candidate tried left them. Arithmetic faults throw CalcError at that candidate.

// The literal linear scan, kept as the reference.
bool literalRateSearch(LoanFigures& figures);

// The search the program uses; gives exactly what literalRateSearch gives.
bool searchRate(LoanFigures& figures);

} // namespace pelmora

#endif // PELMORA_REFERENCE_RATESEARCH_H
