#pragma once

#include "Schedule.h"

#include <chrono>
#include <optional>

namespace pelmora {

// Refinancing: an existing loan set against a new offer that pays off its balance.
//
// The new loan starts on its own loan date and borrows what the old loan still owes on
// that date: the balance after the old loan's last payment on or before it (or a
// balance the borrower typed, when the lender's statement says otherwise). From then on
// the two loans are compared payment by payment: the old loan's k-th payment after the
// date against the new loan's k-th payment.
//
// The break-even is the first payment k after which the new loan's interest so far plus
// its fees is below the old loan's interest over its first k payments from the date
// (each loan's interest stops growing once it is paid off). It is a count of payments,
// not fees divided by a saving per payment: a new loan's saving is largest at the start,
// when its interest is charged on the largest balance, and a rule of three misses that.
//
// Each loan is taken with all its inputs (rate changes, day count, fees...). The new
// loan's fees are its upfront and financed fees, counted on its date (the financed fee
// is borrowed too, so its interest is in the new loan's interest), and its periodic fee
// with each payment; a periodic fee of the old loan counts with each of its payments
// left, beside its interest, since refinancing ends it as well.

struct RefinanceInputs {
    ScheduleInputs oldLoan;
    // The new offer; its loan amount is replaced by the old loan's balance.
    ScheduleInputs newLoan;
    // The old loan's balance on the new loan's date when known from elsewhere; the old
    // loan's remaining payments are then its regular payment at its rate on that balance.
    std::optional<Money> typedBalance;
};

struct BreakEven {
    std::chrono::year_month_day date; // the new loan's date
    Money oldBalance = 0;             // owed on the old loan on that date
    int oldPaymentsLeft = 0;
    Money oldInterestLeft = 0;           // the old loan's interest from the date on
    Money oldFeesLeft = 0;               // its periodic fees from the date on
    Money newInterest = 0;               // the new loan's whole interest
    Money newFees = 0;                   // the new loan's fees: upfront, financed and periodic
    Money savingPerPayment = 0;          // old regular payment - new regular payment
    std::optional<int> breakEvenPayment; // none: it never breaks even
    // oldInterestLeft + oldFeesLeft - newInterest - newFees; negative a loss
    Money lifetimeSaving = 0;
    Schedule newSchedule;
};

// Throws ScheduleError for inputs either schedule refuses, and CalcError when the loans
// have different payment frequencies, the old loan starts after the new one, or it is
// paid off by the new loan's date.
BreakEven computeBreakEven(const RefinanceInputs& inputs);

} // namespace pelmora
