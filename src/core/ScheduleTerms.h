#pragma once

#include "Schedule.h"

#include <vector>

namespace pelmora {

// The loan terms beyond the textbook loan (rate changes, compounding, interest-only
// payments, what an extra does, equal principal): their checks and the rate changes
// resolved to payment numbers. The payment loop that applies them is in Schedule.cpp.

struct ResolvedRateChange {
    int payment = 0; // the first payment whose interest the rate charges
    DecimalRate rate;
    int index = 0; // position in ScheduleInputs::rateChanges
};

// The rate changes by payment number, in order; a change given by date becomes the first
// payment on or after it. Changes that do not resolve to a payment 2 to n are left out
// (checkLoanTerms reports them). The inputs' frequency, count and dates must be sound.
std::vector<ResolvedRateChange> resolveRateChanges(const ScheduleInputs& inputs);

// Appends the problems of the loan terms to `problems`; `countsOk` says whether the
// frequency, the number of payments and the payments' dates (the loan date, the first
// payment date, the last payment within the calendar) passed their own checks (the checks
// that need them wait for them).
void checkLoanTerms(const ScheduleInputs& inputs, bool countsOk,
                    std::vector<ScheduleProblem>& problems);

// Whether two rates are the same number ({65, 1} and {650, 2} are).
bool sameRate(DecimalRate a, DecimalRate b);

} // namespace pelmora
