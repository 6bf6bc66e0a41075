#include "CreditCost.h"

#include "MoneySums.h"

namespace pelmora {

namespace {

Money sum(Money a, Money b) {
    return addMoney(a, b);
}

// The interest paid on the loan date (row 0), a finance charge paid at the start.
Money closingInterest(const Schedule& contract) {
    return !contract.rows.empty() && contract.rows.front().number == 0
               ? contract.rows.front().payment
               : 0;
}

// What the borrower has in hand on the loan date: the loan less the upfront fees and the
// interest paid then (Regulation Z counts such prepaid interest as a prepaid finance
// charge, 12 CFR 1026.18(b)(3); the Directive's total cost of credit includes all interest).
Money received(const ScheduleInputs& in, const Schedule& contract) {
    Money charges = closingInterest(contract);
    for (const Money fee : in.fees)
        charges = sum(charges, fee);
    return subtractMoney(in.loan, charges); // a negative figure is refused by the rate solver
}

// Periods from the loan date to payment `number`.
int periodsTo(const ScheduleInputs& in, int number) {
    return in.timing == PaymentTiming::Begin ? number - 1 : number;
}

bool isDaily(int paymentsPerYear) {
    return paymentsPerYear == 365 || paymentsPerYear == 360;
}

// The unit counted back from a payment date by the EU method when the schedule has a
// first payment date: weeks for the weekly frequencies, years for the daily ones, months
// for every other (a half month counts as whole months plus days).
EuCountingUnit euDatedUnit(int paymentsPerYear) {
    if (isDaily(paymentsPerYear))
        return EuCountingUnit::Years;
    if (paymentsPerYear == 26 || paymentsPerYear == 52)
        return EuCountingUnit::Weeks;
    return EuCountingUnit::Months;
}

} // namespace

std::vector<DiscountTerm> euContractTerms(const ScheduleInputs& in, const Schedule& contract) {
    // Written in place: a term built apart and copied in is a store the next load waits on.
    const std::size_t skip = !contract.rows.empty() && contract.rows.front().number == 0;
    std::vector<DiscountTerm> terms(contract.rows.size() + 1 - skip);
    terms[0] = {static_cast<double>(received(in, contract)), FlowTime{0, 1}, 0};
    // With a first payment date the periods are no longer equal: every date is counted.
    const bool dated = in.firstPayment.has_value() || isDaily(in.paymentsPerYear);
    const EuCountingUnit unit = euDatedUnit(in.paymentsPerYear);
    for (std::size_t k = skip; k < contract.rows.size(); ++k) {
        const ScheduleRow& row = contract.rows[k];
        DiscountTerm& term = terms[k + 1 - skip];
        term.amount = -static_cast<double>(sum(row.payment, row.fee));
        term.time = dated ? euTimeBetween(in.loanDate, row.date, unit)
                          : FlowTime{periodsTo(in, row.number), in.paymentsPerYear};
    }
    return terms;
}

std::vector<DiscountTerm> usContractTerms(const ScheduleInputs& in, const Schedule& contract) {
    const std::size_t skip = !contract.rows.empty() && contract.rows.front().number == 0;
    std::vector<DiscountTerm> terms(contract.rows.size() + 1 - skip);
    terms[0] = {static_cast<double>(received(in, contract)), FlowTime{0, 1}, 0};
    // An odd first period (Appendix J (b)(4) and (b)(5)): the unit periods and the fraction
    // from the loan date to the first payment date, then one more whole unit period for
    // each payment.
    UnitTime first{0, 0};
    if (in.firstPayment)
        first =
            usTimeBetween(in.loanDate, *in.firstPayment, unitPeriodOfFrequency(in.paymentsPerYear));
    for (std::size_t k = skip; k < contract.rows.size(); ++k) {
        const ScheduleRow& row = contract.rows[k];
        DiscountTerm& term = terms[k + 1 - skip];
        term.amount = -static_cast<double>(sum(row.payment, row.fee));
        term.time.num = in.firstPayment ? first.whole + row.number - 1 : periodsTo(in, row.number);
        term.fraction = first.fraction;
    }
    return terms;
}

CreditCost creditCost(const ScheduleInputs& inputs, const Schedule& schedule) {
    Schedule withoutExtras;
    const Schedule* contract = &schedule;
    // The contract is the plan: without extras, and without the payments made.
    if (schedule.totals.hasExtras || schedule.replaysPayments) {
        ScheduleInputs plain = inputs;
        plain.extra = RecurringExtra{};
        plain.lumps.clear();
        plain.paymentsMade.clear();
        withoutExtras = computeSchedule(plain);
        contract = &withoutExtras;
    }

    CreditCost cost;
    cost.amountReceived = received(inputs, *contract);
    for (const ScheduleRow& row : contract->rows)
        if (row.number > 0) // the interest on the loan date is paid out of the loan
            cost.totalAmountPayable = sum(cost.totalAmountPayable, sum(row.payment, row.fee));
    // Fees and interest beyond the loan leave less than nothing received; the cost is then
    // more than everything paid, and may outgrow the cents.
    cost.totalCostOfCredit = subtractMoney(cost.totalAmountPayable, cost.amountReceived);
    cost.amountFinanced = cost.amountReceived;
    cost.financeCharge = subtractMoney(cost.totalAmountPayable, cost.amountFinanced);

    RateSolution eu = solveDiscountRate(euContractTerms(inputs, *contract));
    cost.aprEu = {eu.rate, std::move(eu.problem)};
    const int perYear = unitPeriodOfFrequency(inputs.paymentsPerYear).perYear;
    RateSolution us = solveDiscountRate(usContractTerms(inputs, *contract), perYear);
    cost.aprUs = {us.rate ? std::optional<double>(*us.rate * perYear) : std::nullopt,
                  std::move(us.problem)};
    return cost;
}

} // namespace pelmora
