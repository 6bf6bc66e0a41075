#include "BreakEven.h"

#include <algorithm>
#include <vector>

namespace pelmora {

namespace {

// The old loan's interest of each payment after `date`, and its balance on that date.
struct OldLoanLeft {
    Money regularPayment = 0;
    Money balance = 0;
    std::vector<Money> interest;
};

OldLoanLeft oldLoanLeft(const RefinanceInputs& in, std::chrono::year_month_day date) {
    const Schedule old = computeSchedule(in.oldLoan);
    OldLoanLeft left;
    left.regularPayment = old.totals.regularPayment;
    left.balance = in.oldLoan.loan;
    for (const ScheduleRow& row : old.rows) {
        if (row.date <= date)
            left.balance = row.balance;
        else
            left.interest.push_back(row.interest);
    }
    if (!in.typedBalance)
        return left;
    // The balance the borrower gives, repaid by the old loan's regular payment at its
    // rate over the payments it has left (a balloon if that payment falls short).
    ScheduleInputs rest = in.oldLoan;
    rest.loan = *in.typedBalance;
    rest.payments = std::max<int>(1, static_cast<int>(left.interest.size()));
    rest.payment = old.totals.regularPayment;
    rest.loanDate = date;
    rest.timing = PaymentTiming::End;
    rest.extra = RecurringExtra{};
    rest.lumps.clear();
    left.balance = *in.typedBalance;
    left.interest.clear();
    for (const ScheduleRow& row : computeSchedule(rest).rows)
        left.interest.push_back(row.interest);
    return left;
}

} // namespace

BreakEven computeBreakEven(const RefinanceInputs& in) {
    if (in.oldLoan.paymentsPerYear != in.newLoan.paymentsPerYear)
        throw CalcError("The old and the new loan must have the same number of payments a year "
                        "to be compared payment by payment");
    BreakEven result;
    result.date = in.newLoan.loanDate;
    if (in.oldLoan.loanDate > result.date)
        throw CalcError("The new loan's date " + formatIsoDate(result.date) +
                        " falls before the old loan's date " + formatIsoDate(in.oldLoan.loanDate));
    const OldLoanLeft old = oldLoanLeft(in, result.date);
    if (old.balance <= 0 || old.interest.empty())
        throw CalcError("The old loan is paid off by " + formatIsoDate(result.date) +
                        ": there is nothing to refinance");

    ScheduleInputs fresh = in.newLoan;
    fresh.loan = old.balance;
    result.newSchedule = computeSchedule(fresh);
    const Schedule& next = result.newSchedule;

    result.oldBalance = old.balance;
    result.oldPaymentsLeft = static_cast<int>(old.interest.size());
    result.newFees = in.newFees;
    result.newInterest = next.totals.totalInterest;
    result.savingPerPayment = old.regularPayment - next.totals.regularPayment;

    const std::size_t longest = std::max(old.interest.size(), next.rows.size());
    Money oldSoFar = 0;
    for (std::size_t k = 0; k < longest; ++k) {
        if (k < old.interest.size())
            oldSoFar += old.interest[k];
        const Money newSoFar = next.rows[std::min(k, next.rows.size() - 1)].interestSoFar;
        if (!result.breakEvenPayment && newSoFar + in.newFees < oldSoFar)
            result.breakEvenPayment = static_cast<int>(k + 1);
    }
    result.oldInterestLeft = oldSoFar;
    result.lifetimeSaving = oldSoFar - result.newInterest - in.newFees;
    return result;
}

} // namespace pelmora
