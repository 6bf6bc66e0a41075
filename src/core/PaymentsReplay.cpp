#include "PaymentsReplay.h"

#include "CalendarInterest.h"
#include "MoneySums.h"
#include "ScheduleTerms.h"

#include <algorithm>
#include <numeric>

namespace pelmora {

using namespace std::chrono;

namespace {

bool before(year_month_day a, year_month_day b) {
    return sys_days{a} < sys_days{b};
}

std::string paymentName(const PaymentMade& payment) {
    return "The payment made on " + formatIsoDate(payment.date);
}

// The accrual of interest between two dates, split where the rate or (under Periodic)
// the scheduled period changes. Each piece is balance x its exact rate, rounded to the
// cent by the schedule's rule, and the pieces are added: a piece is what a statement
// shows for the days at one rate in one period, and rounding each keeps every figure a
// product rounded once. The scheduled dates are walked forwards, as the rows are.
class Accrual {
public:
    explicit Accrual(const ScheduleInputs& in) : in_(in) {}

    Money between(Money balance, year_month_day from, year_month_day to, int number,
                  DecimalRate* rateUsed = nullptr) {
        Money interest = 0;
        year_month_day start = from;
        while (before(start, to)) {
            year_month_day end = to;
            const DecimalRate rate = rateAt(start, number);
            for (const RateChange& change : in_.rateChanges)
                if (change.fromDate && before(start, *change.fromDate) &&
                    before(*change.fromDate, end))
                    end = *change.fromDate;
            if (in_.dayCount == DayCount::Periodic) {
                const ScheduledPeriod period = periodEndingAfter(start);
                if (before(period.end, end))
                    end = period.end;
                interest = addMoney(interest, periodPiece(balance, rate, period, start, end));
            } else {
                const PeriodRate r = dayCountPeriodRate(rate, in_.dayCount, start, end);
                interest = addMoney(interest, interestOn(balance, r, in_.rounding));
            }
            if (rateUsed)
                *rateUsed = rate;
            start = end;
        }
        if (rateUsed && !before(from, to))
            *rateUsed = rateAt(from, number);
        return interest;
    }

    // The scheduled period that holds the days just after `date`: the first scheduled
    // date after it, and the one before (the loan date for the first).
    ScheduledPeriod periodEndingAfter(year_month_day date) {
        while (!before(date, dateOf(k_)))
            ++k_;
        return {k_ == 1 ? in_.loanDate : dateOf(k_ - 1), dateOf(k_)};
    }

    year_month_day dateOf(int number) const { return schedulePaymentDate(in_, number); }

    // The annual rate in force for days from `date` on, in a row numbered `number`: of the
    // changes that apply by then (by date, or by number), the one that took effect last,
    // a change by number taking effect at the start of its payment's period.
    DecimalRate rateAt(year_month_day date, int number) const {
        DecimalRate rate = in_.annualRate;
        sys_days latest = sys_days{in_.loanDate};
        for (const RateChange& change : in_.rateChanges) {
            sys_days from;
            if (change.fromDate) {
                if (before(date, *change.fromDate))
                    continue;
                from = sys_days{*change.fromDate};
            } else {
                if (change.fromPayment > number)
                    continue;
                from = sys_days{change.fromPayment <= 1 ? in_.loanDate
                                                        : dateOf(change.fromPayment - 1)};
            }
            if (from >= latest) {
                latest = from;
                rate = change.rate;
            }
        }
        return rate;
    }

private:
    // Under Periodic, a whole scheduled period costs its period rate (an odd first period
    // its share, as the plain schedule charges it); part of one, that rate x the part's
    // days / the period's days.
    Money periodPiece(Money balance, DecimalRate rate, const ScheduledPeriod& period,
                      year_month_day start, year_month_day end) const {
        const InterestTerms terms = scheduleInterestTerms(in_, rate);
        const PeriodRate whole = periodRateBetween(terms, period.start, period.end);
        if (sys_days{start} == sys_days{period.start} && sys_days{end} == sys_days{period.end})
            return interestOn(balance, whole, in_.rounding);
        std::int64_t days = actualDays(start, end),
                     periodDays = actualDays(period.start, period.end);
        const std::int64_t common = std::gcd(days, periodDays);
        return interestOn(balance,
                          sharedPeriodRate(whole, YearFraction{days / common, periodDays / common}),
                          in_.rounding);
    }

    const ScheduleInputs& in_;
    int k_ = 1;
};

ScheduleInputs owedOf(const ScheduleInputs& in) {
    ScheduleInputs owed = in;
    owed.loan = addMoney(in.loan, in.financedFee);
    owed.financedFee = 0;
    return owed;
}

// What a replay carries from row to row.
struct Owed {
    Money balance = 0;
    Money unpaidInterest = 0; // US Rule only
    Money fees = 0;           // periodic fees due and not yet paid
};

// Splits `amount` over what is owed: the fees, the unpaid interest and `interest`, then
// principal; fills the row's fee, payment, principal and carries the rest.
void pay(Money amount, Money interest, InterestMethod method, Owed& owed, ScheduleRow& row) {
    row.fee = std::min(amount, owed.fees);
    owed.fees -= row.fee;
    row.payment = amount - row.fee;
    row.interest = interest;
    if (method == InterestMethod::UsRule) {
        const Money interestDue = addMoney(owed.unpaidInterest, interest);
        const Money interestPaid = std::min(row.payment, interestDue);
        owed.unpaidInterest = interestDue - interestPaid;
        row.principal = row.payment - interestPaid;
    } else {
        // Interest left unpaid joins the balance: the principal part is negative.
        row.principal = subtractMoney(row.payment, interest);
    }
    owed.balance = subtractMoney(owed.balance, row.principal);
    row.isNegativeAmortization = row.principal < 0;
    row.balance = owed.balance;
    row.unpaidInterest = owed.unpaidInterest;
}

[[noreturn]] void neverRepaid(const std::string& why) {
    throw ScheduleError(ScheduleField::AfterPayments, -1,
                        "With the payment kept after the payments made, the loan is never "
                        "repaid: " +
                            why);
}

void addTotals(Schedule& s, const ScheduleInputs& given) {
    ScheduleTotals& t = s.totals;
    Money interestSoFar = 0;
    for (ScheduleRow& row : s.rows) {
        interestSoFar = addMoney(interestSoFar, row.interest);
        row.interestSoFar = interestSoFar;
        const Money paid = addMoney(row.payment, row.extra);
        t.totalPaid = addMoney(t.totalPaid, paid);
        if (row.kind != RowKind::Missed)
            ++t.paymentsMade;
        if (row.isNegativeAmortization && t.firstNegativeAmortization == 0)
            t.firstNegativeAmortization = row.number;
        const int rowYear = int(row.date.year());
        if (s.years.empty() || s.years.back().year != rowYear)
            s.years.push_back(ScheduleYear{rowYear, 0, 0, 0, 0, 0, 0});
        ScheduleYear& year = s.years.back();
        if (row.kind != RowKind::Missed)
            ++year.paymentCount;
        year.paid = addMoney(year.paid, paid);
        year.interest = addMoney(year.interest, row.interest);
        year.principal = addMoney(year.principal, row.principal);
        year.balance = row.balance;
    }
    const ScheduleRow& last = s.rows.back();
    t.totalInterest = last.interestSoFar;
    t.payoffDate = last.date;
    t.lastPayment = last.payment;
    t.feesPaid = given.financedFee;
    for (const Money fee : given.fees)
        t.feesPaid = addMoney(t.feesPaid, fee);
    for (const ScheduleRow& row : s.rows)
        t.feesPaid = addMoney(t.feesPaid, row.fee);
}

} // namespace

void checkPaymentsMade(const ScheduleInputs& in, std::vector<ScheduleProblem>& problems) {
    if (in.interestMethod != InterestMethod::Actuarial &&
        in.interestMethod != InterestMethod::UsRule)
        problems.push_back({ScheduleField::InterestMethod, -1,
                            "The interest method must be actuarial or us-rule"});
    if (in.afterPayments != AfterPayments::Term && in.afterPayments != AfterPayments::Payment)
        problems.push_back(
            {ScheduleField::AfterPayments, -1, "After the payments made must be term or payment"});
    for (std::size_t i = 0; i < in.paymentsMade.size(); ++i) {
        const PaymentMade& payment = in.paymentsMade[i];
        const int index = static_cast<int>(i);
        if (!payment.date.ok() || payment.date.year() < year{1} || payment.date.year() > year{9999})
            problems.push_back(
                {ScheduleField::PaymentsMade, index, "The date of a payment made does not exist"});
        else if (in.loanDate.ok() && before(payment.date, in.loanDate))
            problems.push_back(
                {ScheduleField::PaymentsMade, index,
                 paymentName(payment) + " is before the loan date " + formatIsoDate(in.loanDate)});
        else if (payment.amount <= 0)
            problems.push_back({ScheduleField::PaymentsMade, index,
                                paymentName(payment) + " must be more than 0.00"});
    }
    if (in.paymentsMade.empty())
        return;
    // Payments made say what was paid: a plan of extras, interest-only payments or equal
    // principal parts has no place beside them, nor interest paid on the loan date.
    const auto refuse = [&](const char* what) {
        problems.push_back(
            {ScheduleField::PaymentsMade, 0, std::string("Payments made do not go with ") + what});
    };
    if (in.extra.amount > 0 || !in.lumps.empty())
        refuse("extra payments: enter what was paid as payments made");
    if (in.interestOnly > 0)
        refuse("interest-only payments");
    if (in.repayment == Repayment::EqualPrincipal)
        refuse("equal principal repayment");
    if (in.firstPayment && in.oddInterest == OddInterest::Closing)
        refuse("the odd interest paid on the loan date (closing)");
}

ScheduledPeriod scheduledPeriodAround(const ScheduleInputs& in, year_month_day date) {
    Accrual accrual(in);
    int k = 1;
    while (before(accrual.dateOf(k), date))
        ++k;
    return {k == 1 ? in.loanDate : accrual.dateOf(k - 1), accrual.dateOf(k)};
}

Money accruedInterest(const ScheduleInputs& in, Money balance, year_month_day from,
                      year_month_day to, int number) {
    Accrual accrual(in);
    return accrual.between(balance, from, to, number);
}

Schedule replayPaymentsMade(const ScheduleInputs& given) {
    // The regular payment is the plan's: the schedule without the payments made.
    ScheduleInputs planned = given;
    planned.paymentsMade.clear();
    const Schedule plan = computeSchedule(planned);

    const ScheduleInputs in = owedOf(given);
    std::vector<PaymentMade> made = in.paymentsMade;
    std::stable_sort(made.begin(), made.end(), [](const PaymentMade& a, const PaymentMade& b) {
        return before(a.date, b.date);
    });

    Schedule s;
    s.periodRate = plan.periodRate;
    s.rateChangePayments = plan.rateChangePayments;
    s.showsDays = true;
    s.replaysPayments = true;
    Accrual accrual(in);
    Owed owed;
    owed.balance = in.loan;
    year_month_day from = in.loanDate;
    int period = 1;                // the scheduled period the next row falls in
    bool periodFeeCharged = false; // its fee has fallen due

    const auto startRow = [&](RowKind kind, year_month_day date, DecimalRate& rate) {
        ScheduleRow row;
        row.kind = kind;
        row.number = static_cast<int>(s.rows.size()) + 1;
        row.date = date;
        row.days = static_cast<int>(periodDays(in.dayCount, from, date));
        const Money interest = accrual.between(owed.balance, from, date, row.number, &rate);
        row.interest = interest;
        from = date;
        return row;
    };
    const auto chargePeriodFee = [&] {
        if (!periodFeeCharged)
            owed.fees = addMoney(owed.fees, in.periodicFee);
        periodFeeCharged = true;
    };

    for (std::size_t i = 0; i < made.size(); ++i) {
        const PaymentMade& payment = made[i];
        // The scheduled periods before this payment's that had none in them.
        while (before(accrual.dateOf(period), payment.date)) {
            if (!periodFeeCharged) { // no payment made fell in it
                chargePeriodFee();
                DecimalRate rate;
                ScheduleRow row = startRow(RowKind::Missed, accrual.dateOf(period), rate);
                row.rate = rate;
                pay(0, row.interest, in.interestMethod, owed, row);
                s.rows.push_back(row);
            }
            ++period;
            periodFeeCharged = false;
        }
        chargePeriodFee();
        DecimalRate rate;
        ScheduleRow row = startRow(RowKind::Paid, payment.date, rate);
        row.rate = rate;
        const Money due = addMoney(addMoney(owed.balance, owed.unpaidInterest),
                                   addMoney(owed.fees, row.interest));
        if (payment.amount > due) {
            const auto index = std::find(in.paymentsMade.begin(), in.paymentsMade.end(), payment) -
                               in.paymentsMade.begin();
            throw ScheduleError(ScheduleField::PaymentsMade, static_cast<int>(index),
                                paymentName(payment) + ", " + formatMoney(payment.amount) +
                                    ", is more than the " + formatMoney(due) + " then owed");
        }
        pay(payment.amount, row.interest, in.interestMethod, owed, row);
        s.rows.push_back(row);
        s.totals.paidToDate = addMoney(s.totals.paidToDate, payment.amount);
        s.totals.interestToDate = addMoney(s.totals.interestToDate, row.interest);
    }
    for (const ScheduleRow& row : s.rows)
        if (row.kind == RowKind::Missed)
            s.totals.interestToDate = addMoney(s.totals.interestToDate, row.interest);
    s.totals.unpaidInterest = owed.unpaidInterest;
    s.totals.balanceAfterPayments = owed.balance;

    // The payments still scheduled, from the first scheduled date after the last payment
    // made; its period's fee is still due when no payment made fell in it.
    if (!before(from, accrual.dateOf(period))) {
        ++period;
        periodFeeCharged = false;
    }
    const int payments = in.payments;
    Money regular = plan.totals.regularPayment;
    if (in.afterPayments == AfterPayments::Payment && owed.balance + owed.unpaidInterest > 0) {
        const InterestTerms terms =
            scheduleInterestTerms(in, accrual.rateAt(from, static_cast<int>(s.rows.size()) + 1));
        const auto level =
            annuityPayment(addMoney(owed.balance, owed.unpaidInterest), terms.periodRate,
                           std::max(1, payments - period + 1), false, in.rounding);
        if (!level)
            throw ScheduleError(ScheduleField::Schedule, -1,
                                "The payment that repays this loan is too large to hold in cents");
        regular = *level;
    }
    s.totals.regularPayment = regular;
    s.totals.paymentsScheduled = payments;
    while (owed.balance > 0 || owed.unpaidInterest > 0) {
        if (static_cast<int>(s.rows.size()) >= 2 * kMaxSchedulePayments)
            neverRepaid("it would take more than " + std::to_string(kMaxSchedulePayments) +
                        " payments");
        const year_month_day date = accrual.dateOf(period);
        if (date.year() > year{9999})
            neverRepaid("the payments would run past 9999-12-31");
        chargePeriodFee();
        DecimalRate rate;
        ScheduleRow row = startRow(RowKind::Scheduled, date, rate);
        row.rate = rate;
        const Money due = addMoney(addMoney(owed.balance, owed.unpaidInterest), row.interest);
        // The last scheduled payment takes up what is left when that is less than one more
        // payment (as a plan's last payment takes up the cents); kept beyond it, the loan
        // runs on until a payment covers what is owed.
        const bool last = period >= payments && (in.afterPayments == AfterPayments::Payment ||
                                                 subtractMoney(due, regular) < regular);
        const Money amount = last || due <= regular ? due : regular;
        if (!last && period > payments && amount <= row.interest)
            neverRepaid("the payment " + formatMoney(regular) + " does not cover the interest " +
                        formatMoney(row.interest));
        pay(addMoney(amount, owed.fees), row.interest, in.interestMethod, owed, row);
        s.rows.push_back(row);
        ++period;
        periodFeeCharged = false;
    }
    for (const ScheduleRow& row : s.rows)
        if (!sameRate(row.rate, in.annualRate))
            s.rateVaries = true;
    addTotals(s, given);
    return s;
}

} // namespace pelmora
