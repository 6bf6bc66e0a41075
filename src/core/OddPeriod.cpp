/*
 * Handles a first payment date that is not one regular period after the loan date. Under Level,
 * CalendarAnnuity finds the payment that repays a balance over the schedule's own unequal periods.
 * It takes each period's rate from periodRateBetween, sums the discounts backwards in quad
 * precision and rounds once through roundQuad. Under First and Closing, oddStartOf rewrites the
 * inputs into a regular schedule that begins one period before the first payment, and returns an
 * OddStart; closingRow builds row 0 from it and applyOddStart adjusts each regular row.
 * oddInterestProblem refuses a Closing first period shorter than a regular one.
 */
#include "OddPeriod.h"

#include "CalendarInterest.h"
#include "MoneySums.h"
#include "Schedule.h"

#include <quadmath.h>

#include <algorithm>

namespace pelmora {

using namespace std::chrono;

namespace {

// The rate's exact fraction is divided in quad precision, so it is not first rounded to a double.
__float128 toQuad(const PeriodRate& rate) {
    return static_cast<__float128>(rate.numerator) / static_cast<__float128>(rate.denominator);
}

// A non-negative quad amount of cents rounded by the rule. A figure within 2^-90 of its
// size from the rule's boundary is taken to lie on it: the sums' error stays far below
// that, and an irrational payment of a loan in cents does not come so close by chance.
std::optional<Money> roundQuad(__float128 value, RoundingRule rule) {
    // A negative or NaN value fails the first test and a sum at or past kMaxMoney fails the
    // second; both give no payment.
    if (!(value >= 0) || !(value < static_cast<__float128>(kMaxMoney)))
        return std::nullopt;
    const __float128 whole = floorq(value);
    const __float128 fraction = value - whole;
    const auto w = static_cast<Money>(whole);
    const __float128 half = 0.5;
    const bool halfRule = rule == RoundingRule::HalfAway || rule == RoundingRule::HalfEven;
    // The half rules measure the distance from the half cent, and Down and Up the distance from
    // the nearest whole cent: each is the point where that rule's answer jumps.
    const __float128 distance = halfRule ? fabsq(fraction - half) : fminq(fraction, 1 - fraction);
    // The tolerance grows with the value: at 1,000,000 cents it is about 1e6 x 8e-28, so only a
    // sum that misses a boundary by its own rounding error counts as on it.
    const bool atBoundary = distance <= value * ldexpq(1, -90);
    switch (rule) {
    case RoundingRule::Down:
        // A value a hair below a whole cent, such as 99.9999... within the tolerance, is taken as
        // that whole cent and gives 100, not 99.
        return atBoundary && fraction > half ? w + 1 : w;
    case RoundingRule::Up:
        // Near a whole cent Up keeps that cent, so 100.000...01 within the tolerance gives 100;
        // beyond the tolerance any fraction goes up.
        if (atBoundary)
            return fraction > half ? w + 1 : w;
        return fraction > 0 ? w + 1 : w;
    case RoundingRule::HalfAway:
        // A value a hair under the half, such as 12.4999... within the tolerance, is taken as 12.5
        // and goes away from zero to 13.
        return atBoundary || fraction > half ? w + 1 : w;
    case RoundingRule::HalfEven:
        // On the half the even neighbour wins: 12.5 gives 12 and 13.5 gives 14.
        if (atBoundary)
            return w % 2 != 0 ? w + 1 : w;
        return fraction > half ? w + 1 : w;
    }
    // A rule value outside the four gives the floor.
    return w;
}

} // namespace

// The parsers try every value through these name functions, so a name changed here is read back
// the same way; a value outside the enum prints as the default name.
const char* oddInterestName(OddInterest rule) {
    switch (rule) {
    case OddInterest::Level:
        return "level";
    case OddInterest::First:
        return "first";
    case OddInterest::Closing:
        return "closing";
    case OddInterest::Last:
        return "last";
    }
    return "level";
}

const char* oddDaysName(OddDays rule) {
    switch (rule) {
    case OddDays::Period:
        return "period";
    case OddDays::Days365:
        return "365";
    case OddDays::Days360:
        return "360";
    }
    return "period";
}

// Matching is exact, with no trimming or case folding; any other text gives none.
std::optional<OddInterest> parseOddInterest(std::string_view text) {
    for (OddInterest rule :
         {OddInterest::Level, OddInterest::First, OddInterest::Closing, OddInterest::Last})
        if (text == oddInterestName(rule))
            return rule;
    return std::nullopt;
}

std::optional<OddDays> parseOddDays(std::string_view text) {
    for (OddDays rule : {OddDays::Period, OddDays::Days365, OddDays::Days360})
        if (text == oddDaysName(rule))
            return rule;
    return std::nullopt;
}

DayCount oddDaysCount(OddDays rule) {
    switch (rule) {
    case OddDays::Days365:
        return DayCount::Actual365; // days / 365 in every year, as the consumer rule counts
    case OddDays::Days360:
        return DayCount::Actual360;
    case OddDays::Period:
        break;
    }
    return DayCount::Periodic;
}

bool levelsOverCalendar(const ScheduleInputs& in) {
    if (in.oddInterest != OddInterest::Level)
        return false;
    // A non-periodic day count always makes the periods unequal.
    if (in.dayCount != DayCount::Periodic)
        return true;
    if (!in.firstPayment)
        return false;
    if (in.oddDays != OddDays::Period)
        return true;
    const YearFraction share = oddPeriodShare(in.loanDate, *in.firstPayment, in.paymentsPerYear);
    // Under Periodic the periods are unequal only when the odd share is not a whole period, for
    // example 45 days over 30.
    return share.numerator != share.denominator;
}

PeriodRate periodRateBetween(const InterestTerms& terms, year_month_day start, year_month_day end) {
    if (terms.dayCount != DayCount::Periodic)
        return dayCountPeriodRate(terms.annualRate, terms.dayCount, start, end);
    // The end date alone marks the odd period: any period ending on oddPeriodEnd takes the odd
    // rate, whatever its start.
    if (terms.oddPeriodEnd && end == *terms.oddPeriodEnd) {
        if (terms.oddDayCount != DayCount::Periodic)
            return dayCountPeriodRate(terms.annualRate, terms.oddDayCount, start, end);
        return sharedPeriodRate(terms.periodRate, terms.oddPeriodShare);
    }
    return terms.periodRate;
}

CalendarAnnuity::CalendarAnnuity(year_month_day loanDate, std::vector<year_month_day> dates,
                                 bool firstFree)
    : loanDate_(loanDate), dates_(std::move(dates)), firstFree_(firstFree) {}

std::optional<Money> CalendarAnnuity::payment(Money balance, const InterestTerms& terms,
                                              int from) const {
    const int count = static_cast<int>(dates_.size());
    // A non-positive balance, or a `from` outside 1 .. the number of dates, gives no payment.
    if (balance <= 0 || from < 1 || from > count)
        return std::nullopt;
    // The sums are cached by the address of the terms, so that object must keep its values while
    // the annuity is asked with it; another object with equal values computes its sums anew.
    auto found = std::find_if(sums_.begin(), sums_.end(),
                              [&](const Sums& sums) { return sums.terms == &terms; });
    if (found == sums_.end()) {
        // From the last payment back: S_k = (1 + S_(k+1)) / (1 + r_k), S_(n+1) = 0.
        Sums sums{&terms, std::vector<__float128>(dates_.size())};
        __float128 sum = 0;
        // Going backwards, each S_k needs only S_(k+1). At 1% for two periods, S_2 = 0.990099 and
        // S_1 = 1.970395, so 10,000 cents need a payment of 5075.12 before rounding.
        for (int k = count; k >= 1; --k) {
            const year_month_day start = k == 1 ? loanDate_ : dates_[k - 2];
            const __float128 rate =
                (k == 1 && firstFree_) ? 0 : toQuad(periodRateBetween(terms, start, dates_[k - 1]));
            sum = (1 + sum) / (1 + rate);
            sums.fromPayment[k - 1] = sum;
        }
        sums_.push_back(std::move(sums));
        found = sums_.end() - 1;
    }
    return roundQuad(static_cast<__float128>(balance) / found->fromPayment[from - 1],
                     terms.rounding);
}

std::optional<std::string> oddInterestProblem(const ScheduleInputs& in) {
    // Only a Closing loan that has a first payment date and two valid dates is checked.
    if (in.oddInterest != OddInterest::Closing || !in.firstPayment || !in.loanDate.ok() ||
        !in.firstPayment->ok())
        return std::nullopt;
    const year_month_day start = regularPeriodStart(*in.firstPayment, in.paymentsPerYear);
    // A regular start that falls on the loan date is exactly one period and passes. A start before
    // the loan date means a short first period, which Closing refuses.
    if (!start.ok() || sys_days{start} >= sys_days{in.loanDate})
        return std::nullopt;
    return "Interest paid on the loan date needs a first payment date at least one regular "
           "period after the loan date " +
           formatIsoDate(in.loanDate) + ": the first payment date " +
           formatIsoDate(*in.firstPayment) + " comes sooner";
}

std::optional<OddStart> oddStartOf(const ScheduleInputs& in, ScheduleInputs& regular) {
    if (!in.firstPayment ||
        (in.oddInterest != OddInterest::First && in.oddInterest != OddInterest::Closing))
        return std::nullopt;
    const year_month_day first = *in.firstPayment;
    const year_month_day start = regularPeriodStart(first, in.paymentsPerYear);
    // The regular inputs copy everything, then move the loan date back and turn off odd handling,
    // so the regular schedule has no odd period of its own.
    regular = in;
    regular.loanDate = start;
    regular.oddInterest = OddInterest::Level;
    regular.oddDays = OddDays::Period;

    // The loan's own rate, its period rate at the compounding the schedule uses.
    InterestTerms terms;
    terms.annualRate = in.annualRate;
    terms.periodRate = schedulePeriodRate(in);
    terms.rounding = in.rounding;
    terms.dayCount = in.dayCount;

    OddStart odd;
    odd.loanDate = in.loanDate;
    odd.dayCount = in.dayCount;
    // Interest is charged on the loan plus the financed fee, which is the schedule's first
    // balance.
    const Money owed = addMoney(in.loan, in.financedFee);
    const DayCount simple = oddDaysCount(in.oddDays);
    const bool periodic = in.dayCount == DayCount::Periodic;
    // Each interest is rounded on its own before the subtraction: 1500 and 1000 cents give 500
    // added to payment 1, and a short period gives a negative adjustment.
    if (in.oddInterest == OddInterest::First) {
        // The whole first period's interest less a regular period's, each rounded.
        InterestTerms whole = terms;
        if (periodic) {
            whole.oddPeriodEnd = first;
            whole.oddPeriodShare = oddPeriodShare(in.loanDate, first, in.paymentsPerYear);
            whole.oddDayCount = simple;
        }
        const Money oddInterest =
            interestOn(owed, periodRateBetween(whole, in.loanDate, first), in.rounding);
        const Money regularInterest =
            interestOn(owed, periodRateBetween(terms, start, first), in.rounding);
        odd.firstAdjustment = subtractMoney(oddInterest, regularInterest);
        odd.first = true;
        return odd;
    }
    // Closing: the days from the loan date to the regular period's start. Under periodic
    // they count as a share of the regular period ending on the first payment date, or as
    // simple interest by the odd-days rule.
    odd.closingRow = sys_days{start} > sys_days{in.loanDate};
    // When the loan date is the regular start itself there is no row 0, and closingInterest stays
    // 0.
    if (!odd.closingRow)
        return odd;
    PeriodRate rate;
    // These three cases follow periodRateBetween. A day count charges the gap by its days and an
    // odd-days rule charges it as simple interest. Otherwise the gap gets the period rate times
    // the gap's days over the regular period's days, so 10 days of a 30-day period get a third of
    // the rate.
    if (!periodic)
        rate = dayCountPeriodRate(in.annualRate, in.dayCount, in.loanDate, start);
    else if (simple != DayCount::Periodic)
        rate = dayCountPeriodRate(in.annualRate, simple, in.loanDate, start);
    else
        rate = sharedPeriodRate(terms.periodRate, YearFraction{actualDays(in.loanDate, start),
                                                               actualDays(start, first)});
    odd.closingInterest = interestOn(owed, rate, in.rounding);
    return odd;
}

ScheduleRow closingRow(const OddStart& odd, Money balance, year_month_day periodEnd) {
    // Row 0 pays interest only, so the balance passes through unchanged and the running interest
    // starts with this amount.
    ScheduleRow row;
    row.number = 0;
    row.date = odd.loanDate;
    row.payment = odd.closingInterest;
    row.interest = odd.closingInterest;
    row.balance = balance;
    row.interestSoFar = odd.closingInterest;
    row.days = static_cast<int>(periodDays(odd.dayCount, odd.loanDate, periodEnd));
    return row;
}

void applyOddStart(const OddStart& odd, ScheduleRow& row) {
    // Every row's running total counts the odd interest. oddStartOf sets at most one of these two
    // amounts and leaves the other at 0.
    row.interestSoFar =
        addMoney(row.interestSoFar, addMoney(odd.closingInterest, odd.firstAdjustment));
    // Only row 1 under First carries the adjustment in its payment and interest, and its days run
    // from the real loan date instead of the regular start.
    if (row.number == 1 && odd.first) {
        row.payment = addMoney(row.payment, odd.firstAdjustment);
        row.interest = addMoney(row.interest, odd.firstAdjustment);
        row.days = static_cast<int>(periodDays(odd.dayCount, odd.loanDate, row.date));
    }
}

} // namespace pelmora
