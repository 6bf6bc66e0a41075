#pragma once

#include "DayCount.h"
#include "DecimalRate.h"
#include "Rounding.h"
#include "ScheduleMoney.h"

#include <chrono>
#include <optional>

namespace pelmora {

// The rate of one payment period as an exact fraction, numerator / denominator. For a
// typed annual rate j compounded at the payment frequency p it is units / (10^decimals x
// 100 x p), exactly; for another compounding frequency it is the exact binary value of a
// double (mantissa / 2^shift, see compoundedPeriodRate).
struct PeriodRate {
    unsigned __int128 numerator = 0;
    unsigned __int128 denominator = 1;

    bool isZero() const { return numerator == 0; }
    // The nearest double (rounded from a quad quotient) and long double, for what shows the
    // rate and for the level payment's formula.
    double toDouble() const;
    long double toLongDouble() const;
    // log(1 + rate) in double precision, for the annuity formula.
    double logGrowth() const;
    // 1 / denominator, for the quick division of interestOn.
    double inverse() const;

private:
    // Computed once when first asked for: a schedule that recasts after every payment asks
    // for them each time.
    mutable double double_ = __builtin_nan("");
    mutable double logGrowth_ = __builtin_nan("");
    mutable double inverse_ = __builtin_nan("");
};

// annual / 100 / paymentsPerYear exactly; annual >= 0, paymentsPerYear >= 1.
PeriodRate simplePeriodRate(DecimalRate annual, int paymentsPerYear);

// The rate per payment period of an annual rate j compounded m times a year, paid p times
// a year: the double nearest to (1 + j/m)^(m/p) - 1. It is computed as
// expm1((m/p) log1p(j/m)) in 80-bit extended precision (64-bit significand) from the
// exact j/m and rounded once to a double, whose exact binary value is then the period
// rate every interest uses. m == p gives simplePeriodRate's exact decimal instead.
PeriodRate compoundedPeriodRate(DecimalRate annual, int compoundingPerYear, int paymentsPerYear);

// The exact binary value of a double rate >= 0.
PeriodRate binaryPeriodRate(double rate);

// Everything a period's interest depends on besides the balance and the period's dates:
// the annual rate in force (as typed), the period rate derived from it, and the rounding.
struct InterestTerms {
    DecimalRate annualRate;
    PeriodRate periodRate;
    RoundingRule rounding = RoundingRule::HalfAway;
    // Interest by the calendar. A day count other than Periodic charges balance x the
    // annual rate x the year fraction of the period's dates instead of the period rate
    // (dayCountPeriodRate). With Periodic, the odd first period that ends on
    // `oddPeriodEnd` costs the period rate times `oddPeriodShare` (oddPeriodShare in
    // DayCount.h), or, when `oddDayCount` is not Periodic, simple interest at the annual
    // rate by that day count (the consumer lenders' days / 365 or / 360).
    DayCount dayCount = DayCount::Periodic;
    std::optional<std::chrono::year_month_day> oddPeriodEnd;
    YearFraction oddPeriodShare;
    DayCount oddDayCount = DayCount::Periodic;
};

// The interest of one period, the one place where a period's interest is computed:
// balance x the period's rate, exactly, rounded to the cent by the terms' rule. The
// period runs from `start` (the previous payment's date, or the loan date) to `end`
// (this payment's date). Its rate is the period rate, which charges every period alike;
// under a day count, annual rate x the dates' year fraction; for an odd first period
// under Periodic, the period rate times its share. Throws ScheduleError when the interest
// outgrows Money.
Money periodInterest(Money balance, const InterestTerms& terms, std::chrono::year_month_day start,
                     std::chrono::year_month_day end);

// balance x rate rounded by the rule (the dates-free core of periodInterest); a negative
// balance gives the negative of its magnitude's interest. Throws ScheduleError when it
// outgrows Money.
Money interestOn(Money balance, const PeriodRate& rate, RoundingRule rule);

// The payment that repays `balance` in `payments` equal payments one period apart at the
// period rate (an ordinary annuity; with `begin`, an annuity due, the first payment
// bearing no interest), rounded to the cent by the rule; a zero rate divides the balance
// evenly. None when it does not fit in Money. See the .cpp for its precision.
std::optional<Money> annuityPayment(Money balance, const PeriodRate& rate, int payments, bool begin,
                                    RoundingRule rule);

} // namespace pelmora
