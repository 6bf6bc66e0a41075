#include "BreakEven.h"

#include "MoneySums.h"

#include <algorithm>
#include <span>
#include <vector>

namespace pelmora {

namespace {

// Where payment 1 is in a schedule's rows: after a row 0, the interest paid on the loan
// date, which is no payment.
std::size_t firstPaymentRow(const Schedule& schedule) {
    return !schedule.rows.empty() && schedule.rows.front().number == 0 ? 1 : 0;
}

// The old loan's interest and periodic fee of each payment after `date`, and its balance
// on that date.
struct OldLoanLeft {
    Money regularPayment = 0;
    Money balance = 0;
    std::vector<Money> interest;
    std::vector<Money> fees;
};

OldLoanLeft oldLoanLeft(const RefinanceInputs& in, std::chrono::year_month_day date) {
    const Schedule old = computeSchedule(in.oldLoan);
    OldLoanLeft left;
    left.regularPayment = old.totals.regularPayment;
    left.balance = in.oldLoan.loan;
    int made = 0;
    for (const ScheduleRow& row : old.rows) {
        if (row.date <= date) {
            left.balance = row.balance;
            made = row.number;
        } else {
            left.interest.push_back(row.interest);
            left.fees.push_back(row.fee);
        }
    }
    if (!in.typedBalance)
        return left;
    // The balance the borrower gives, repaid by the old loan's regular payment at the rate
    // in force over the payments it has left (a balloon if that payment falls short), its
    // later rate changes renumbered from the date; what happened at its start (fees, an
    // odd first period, interest-only payments) is behind it.
    ScheduleInputs rest = in.oldLoan;
    rest.loan = *in.typedBalance;
    rest.payments = std::max<int>(1, static_cast<int>(left.interest.size()));
    rest.payment = rest.repayment == Repayment::Level
                       ? std::optional<Money>(old.totals.regularPayment)
                       : std::nullopt;
    rest.loanDate = date;
    rest.timing = PaymentTiming::End;
    rest.extra = RecurringExtra{};
    rest.lumps.clear();
    rest.paymentsMade.clear();
    rest.fees.clear();
    rest.financedFee = 0;
    rest.firstPayment.reset();
    rest.interestOnly = 0;
    rest.rateChanges.clear();
    // The row of payment `number`.
    const auto payment = [&](int number) -> const ScheduleRow& {
        return old.rows[firstPaymentRow(old) + static_cast<std::size_t>(number - 1)];
    };
    if (made < old.totals.paymentsMade) {
        rest.annualRate = payment(made + 1).rate;
        for (const int from : old.rateChangePayments)
            if (from > made + 1 && from - made <= rest.payments)
                rest.rateChanges.push_back({from - made, std::nullopt, payment(from).rate});
    }
    left.balance = *in.typedBalance;
    left.interest.clear();
    left.fees.clear();
    for (const ScheduleRow& row : computeSchedule(rest).rows) {
        left.interest.push_back(row.interest);
        left.fees.push_back(row.fee);
    }
    return left;
}

Money upfrontTotal(const ScheduleInputs& in) {
    Money total = 0;
    for (const Money fee : in.fees)
        total = addMoney(total, fee);
    return total;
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
    result.newFees = next.totals.feesPaid;
    result.newInterest = next.totals.totalInterest;
    result.savingPerPayment = subtractMoney(old.regularPayment, next.totals.regularPayment);

    // Each schedule keeps its own totals within Money, but their sums with the fees and
    // with each other can outgrow it: every one is checked. The new loan's payments are
    // compared with the old loan's one by one; interest it has paid on its date (a row 0)
    // is in its interest so far from payment 1 on.
    const Money feesOnTheDate = addMoney(upfrontTotal(fresh), fresh.financedFee);
    const std::span<const ScheduleRow> payments =
        std::span<const ScheduleRow>(next.rows).subspan(firstPaymentRow(next));
    const std::size_t longest = std::max(old.interest.size(), payments.size());
    Money oldInterest = 0, oldFees = 0, newPeriodicFees = 0;
    for (std::size_t k = 0; k < longest; ++k) {
        if (k < old.interest.size()) {
            oldInterest = addMoney(oldInterest, old.interest[k]);
            oldFees = addMoney(oldFees, old.fees[k]);
        }
        if (k < payments.size())
            newPeriodicFees = addMoney(newPeriodicFees, payments[k].fee);
        const Money newSoFar = addMoney(
            addMoney(payments[std::min(k, payments.size() - 1)].interestSoFar, feesOnTheDate),
            newPeriodicFees);
        if (!result.breakEvenPayment && newSoFar < addMoney(oldInterest, oldFees))
            result.breakEvenPayment = static_cast<int>(k + 1);
    }
    result.oldInterestLeft = oldInterest;
    result.oldFeesLeft = oldFees;
    result.lifetimeSaving =
        subtractMoney(addMoney(oldInterest, oldFees), addMoney(result.newInterest, result.newFees));
    return result;
}

} // namespace pelmora
