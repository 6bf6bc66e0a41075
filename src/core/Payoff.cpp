#include "Payoff.h"

#include "CalendarInterest.h"
#include "MoneySums.h"
#include "PaymentsReplay.h"

namespace pelmora {

using namespace std::chrono;

namespace {

bool isLeapYear(int y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// One day's rate by the day count (see payoffQuote).
PeriodRate dailyRate(const InterestTerms& terms, const PeriodRate& periodRate,
                     std::int64_t periodDays, year_month_day date) {
    PeriodRate rate;
    const auto hundredths = powerOfTen(terms.annualRate.decimals + 2);
    rate.numerator = static_cast<unsigned __int128>(terms.annualRate.units);
    switch (terms.dayCount) {
    case DayCount::Thirty360:
    case DayCount::Actual360:
        rate.denominator = hundredths * 360;
        return rate;
    case DayCount::Actual365:
        rate.denominator = hundredths * 365;
        return rate;
    case DayCount::ActualActual:
        rate.denominator = hundredths * (isLeapYear(int(date.year())) ? 366 : 365);
        return rate;
    case DayCount::Periodic:
        break;
    }
    return sharedPeriodRate(periodRate, YearFraction{1, periodDays});
}

} // namespace

std::optional<std::string> payoffDateProblem(const ScheduleInputs& in) {
    if (!in.payoffDate)
        return std::nullopt;
    if (!in.payoffDate->ok())
        return "The payoff date does not exist";
    if (in.loanDate.ok() && sys_days{*in.payoffDate} < sys_days{in.loanDate})
        return "The payoff date " + formatIsoDate(*in.payoffDate) + " is before the loan date " +
               formatIsoDate(in.loanDate);
    return std::nullopt;
}

PayoffQuote payoffQuote(const ScheduleInputs& in, const Schedule& s, year_month_day date) {
    ScheduleInputs dated = in;
    dated.payoffDate = date;
    if (auto problem = payoffDateProblem(dated))
        throw ScheduleError(ScheduleField::Payoff, -1, *problem);
    PayoffQuote quote;
    quote.date = date;
    // What is owed from the loan date on, and when its interest starts: after interest paid
    // on the loan date, at the start of the regular period it paid up to.
    Money balance = addMoney(in.loan, in.financedFee);
    year_month_day start = in.loanDate;
    if (!s.rows.empty() && s.rows.front().number == 0 && in.firstPayment)
        start = regularPeriodStart(*in.firstPayment, in.paymentsPerYear);
    Money unpaid = 0;
    const ScheduleRow* next = nullptr; // the first payment on or after the date
    for (const ScheduleRow& row : s.rows) {
        if (row.number == 0)
            continue;
        if (sys_days{row.date} >= sys_days{date}) {
            next = &row;
            break;
        }
        balance = row.balance;
        unpaid = row.unpaidInterest;
        start = row.date;
    }
    if (next == nullptr || (balance == 0 && unpaid == 0))
        return quote; // paid off before the date
    quote.balance = balance;
    if (s.replaysPayments) {
        // The balance and the unpaid interest after the rows before the date, and the
        // interest accrued since as the replay accrues it.
        ScheduleInputs owed = in;
        owed.loan = addMoney(in.loan, in.financedFee);
        owed.financedFee = 0;
        quote.unpaidInterest = unpaid;
        quote.accruedInterest = accruedInterest(owed, balance, start, date, next->number);
        const ScheduledPeriod period = scheduledPeriodAround(owed, date);
        const InterestTerms terms = scheduleInterestTerms(owed, next->rate);
        const PeriodRate periodRate = periodRateBetween(terms, period.start, period.end);
        const std::int64_t days = std::max<std::int64_t>(1, actualDays(period.start, period.end));
        quote.perDiem = interestOn(balance, dailyRate(terms, periodRate, days, date), in.rounding);
        quote.amount =
            addMoney(addMoney(quote.balance, quote.accruedInterest), quote.unpaidInterest);
        return quote;
    }

    // Paid on the loan date, the odd days' interest leaves regular periods only.
    ScheduleInputs regular;
    const bool closing = oddStartOf(in, regular) && in.oddInterest == OddInterest::Closing;
    const InterestTerms terms = scheduleInterestTerms(closing ? regular : in, next->rate);
    const PeriodRate periodRate = periodRateBetween(terms, start, next->date);
    const std::int64_t periodDays = std::max<std::int64_t>(1, actualDays(start, next->date));
    const std::int64_t elapsed = std::max<std::int64_t>(0, actualDays(start, date));
    if (elapsed > 0) {
        const PeriodRate accrued =
            in.dayCount == DayCount::Periodic
                ? sharedPeriodRate(periodRate, YearFraction{elapsed, periodDays})
                : dayCountPeriodRate(next->rate, in.dayCount, start, date);
        quote.accruedInterest = interestOn(balance, accrued, in.rounding);
    }
    quote.perDiem =
        interestOn(balance, dailyRate(terms, periodRate, periodDays, date), in.rounding);
    quote.amount = addMoney(addMoney(quote.balance, quote.accruedInterest), quote.unpaidInterest);
    return quote;
}

} // namespace pelmora
