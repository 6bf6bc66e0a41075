#pragma once

#include "Apr.h"
#include "Schedule.h"

#include <vector>

namespace pelmora {

// What a credit costs beyond the loan: the totals a lender must quote, for the contract
// only (voluntary extras are not part of it and are left out).
struct CreditCost {
    Money amountReceived = 0;     // the loan less the upfront fees
    Money totalAmountPayable = 0; // the contract payments with their periodic fees
    Money totalCostOfCredit = 0;  // total amount payable - amount received
    // Regulation Z's names (12 CFR 1026.18): the amount financed is the loan less the
    // upfront fees (the financed fee is a prepaid finance charge: not received, so not
    // financed), the finance charge the total of payments less the amount financed.
    Money amountFinanced = 0;
    Money financeCharge = 0;
    AprResult aprEu; // EU method
    AprResult aprUs; // US actuarial method, the unit period being the payment period
};

// The contract's flows for the EU method (Directive 2008/48/EC, Annex I): the loan less
// the upfront fees received at time 0, then each payment with its fee. The times in years
// follow remark (e) of the Annex as a schedule without its own first payment date has
// them: payment k of p a year at k/p years (k - 1 with beginning timing; twelve equal
// months, so a date clamped to a month's end does not shorten a month; 24 half months;
// whole weeks / 52 for 26 and 52 a year), and for 365 and 360 a year whole calendar years
// counted back from the payment date plus the remaining days over the days of that year.
// With a first payment date every payment is timed by its date: whole months (weeks for 26
// and 52 a year, years for 365 and 360) counted back from it towards the loan date, plus
// the remaining days over the days of the year ending where the counting stopped
// (euTimeBetween).
std::vector<DiscountTerm> euContractTerms(const ScheduleInputs& inputs, const Schedule& contract);

// The same flows for the US actuarial method (12 CFR 1026, Appendix J, (b)(5) and (b)(8)):
// the amount financed at time 0, payment k after k whole unit periods (k - 1 with
// beginning timing), no fractions. With a first payment date the first period is odd:
// payment k falls t + k - 1 whole unit periods and the fraction f of one after the loan
// date, t and f those of the first payment date by usTimeBetween (the whole unit periods
// counted back by calendar, the remaining days over 30 times the months of the unit, 15
// for a half month, 7 or 14 for weeks).
std::vector<DiscountTerm> usContractTerms(const ScheduleInputs& inputs, const Schedule& contract);

// The totals and both rates of the schedule's contract. `schedule` is computeSchedule's
// result for `inputs`; with extras the contract is the same schedule without them,
// computed here. Throws ScheduleError when an amount outgrows Money.
CreditCost creditCost(const ScheduleInputs& inputs, const Schedule& schedule);

} // namespace pelmora
