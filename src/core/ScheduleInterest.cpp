#include "ScheduleInterest.h"

#include "CalendarInterest.h"
#include "Schedule.h"

#include <quadmath.h>

#include <cmath>

namespace pelmora {

namespace {

using u128 = unsigned __int128;

[[noreturn]] void interestOutgrown() {
    throw ScheduleError(ScheduleField::Schedule, -1,
                        "The amounts of this schedule grow too large to hold in cents (at most " +
                            formatMoney(kMaxMoney) + ")");
}

__float128 quadQuotient(u128 numerator, u128 denominator) {
    return static_cast<__float128>(numerator) / static_cast<__float128>(denominator);
}

// Rounds a payment (0 <= value < 2^63 cents) by the rule: `atBoundary` tells whether the
// exact figure sits on the rule's boundary (a half cent for the half rules, a whole cent
// for down and up) when `value` is too close to tell. The whole part by conversion, not
// floorl, which costs as much as the rest of the rounding together.
template <typename Float> Money roundNear(Float value, RoundingRule rule, bool atBoundary) {
    const auto w = static_cast<Money>(value);
    const Float fraction = value - static_cast<Float>(w);
    switch (rule) {
    case RoundingRule::Down:
        return atBoundary && fraction > Float(0.5) ? w + 1 : w;
    case RoundingRule::Up:
        if (atBoundary)
            return fraction > Float(0.5) ? w + 1 : w;
        return fraction > 0 ? w + 1 : w;
    case RoundingRule::HalfAway:
        if (atBoundary)
            return w + 1;
        return fraction > Float(0.5) ? w + 1 : w;
    case RoundingRule::HalfEven:
        if (atBoundary)
            return (w % 2 != 0) ? w + 1 : w;
        return fraction > Float(0.5) ? w + 1 : w;
    }
    return w;
}

// How far a value (0 <= value < 2^63) lies from the boundary its rounding turns on.
template <typename Float> Float distanceToBoundary(Float value, RoundingRule rule) {
    const Float fraction = value - static_cast<Float>(static_cast<Money>(value));
    if (rule == RoundingRule::Down || rule == RoundingRule::Up)
        return std::min(fraction, 1 - fraction);
    return std::fabs(fraction - Float(0.5));
}

} // namespace

double PeriodRate::toDouble() const {
    if (!(double_ == double_))
        double_ = static_cast<double>(quadQuotient(numerator, denominator));
    return double_;
}

double PeriodRate::inverse() const {
    if (!(inverse_ == inverse_))
        inverse_ = 1.0 / static_cast<double>(denominator);
    return inverse_;
}

double PeriodRate::logGrowth() const {
    // Kept once computed: a schedule that recasts after every payment asks for it each time.
    if (!(logGrowth_ == logGrowth_))
        logGrowth_ = std::log1p(toDouble());
    return logGrowth_;
}

long double PeriodRate::toLongDouble() const {
    // Each integer converts with at most one rounding (the numerator of a typed rate is
    // exact), the quotient with one more: within two units of the 64th bit.
    return static_cast<long double>(numerator) / static_cast<long double>(denominator);
}

PeriodRate simplePeriodRate(DecimalRate annual, int paymentsPerYear) {
    PeriodRate rate;
    rate.numerator = static_cast<u128>(annual.units);
    rate.denominator = powerOfTen(annual.decimals + 2) * static_cast<unsigned>(paymentsPerYear);
    return rate;
}

PeriodRate binaryPeriodRate(double value) {
    PeriodRate rate;
    if (!(value > 0))
        return rate;
    if (!(value < 0x1p70))
        interestOutgrown();
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction x 2^exponent
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int shift = 53 - exponent; // value = mantissa / 2^shift
    if (shift <= 0) {
        rate.numerator = static_cast<u128>(mantissa) << -shift; // below 2^128 for any rate
        return rate;                                            // a schedule can hold
    }
    if (shift > 127) {
        // Far below any cent of any balance (below 2^-74): keep whether it is nonzero, as
        // a sticky last bit, so that rounding up still sees it.
        const int drop = shift - 127;
        const bool lost = drop >= 64 || (mantissa & ((std::uint64_t{1} << drop) - 1)) != 0;
        mantissa = drop >= 64 ? 0 : mantissa >> drop;
        mantissa |= lost ? 1 : 0;
        shift = 127;
    }
    rate.numerator = mantissa;
    rate.denominator = u128{1} << shift;
    return rate;
}

PeriodRate compoundedPeriodRate(DecimalRate annual, int compoundingPerYear, int paymentsPerYear) {
    if (compoundingPerYear == paymentsPerYear || annual.isZero())
        return simplePeriodRate(annual, paymentsPerYear);
    // j/m from the exact decimal, then (1 + j/m)^(m/p) - 1 by log1p and expm1, which keep
    // the digits of the small rates that 1 + j/m would round away.
    const PeriodRate perCompounding = simplePeriodRate(annual, compoundingPerYear);
    const long double x = perCompounding.toLongDouble();
    const long double growth = std::expm1(std::log1p(x) * compoundingPerYear / paymentsPerYear);
    return binaryPeriodRate(static_cast<double>(growth));
}

Money interestOn(Money balance, const PeriodRate& rate, RoundingRule rule) {
    if (balance == 0 || rate.numerator == 0) {
        // Rounding up makes a cent of any nonzero interest, but zero stays zero.
        return 0;
    }
    const bool negative = balance < 0;
    const std::uint64_t magnitude = negative
                                        ? std::uint64_t{0} - static_cast<std::uint64_t>(balance)
                                        : static_cast<std::uint64_t>(balance);
    // The usual case, a product below 2^62 and a divisor below 2^53: the quotient from a
    // multiplication by the divisor's reciprocal in double precision, off by at most 2 for
    // quotients below 2^50 (three roundings of 2^-53 each), then set right by the exact
    // remainder. A hardware division costs several times as much, once per row.
    std::uint64_t product = 0;
    if ((rate.numerator >> 64) == 0 && (rate.denominator >> 53) == 0 &&
        !__builtin_mul_overflow(magnitude, static_cast<std::uint64_t>(rate.numerator), &product) &&
        (product >> 62) == 0) {
        const auto divisor = static_cast<std::int64_t>(rate.denominator);
        auto quotient = static_cast<std::int64_t>(static_cast<double>(product) * rate.inverse());
        if ((quotient >> 50) == 0) {
            std::int64_t remainder = static_cast<std::int64_t>(product) - quotient * divisor;
            while (remainder < 0) {
                --quotient;
                remainder += divisor;
            }
            while (remainder >= divisor) {
                ++quotient;
                remainder -= divisor;
            }
            const Money cents =
                quotient + (roundsAway(static_cast<u128>(quotient), static_cast<u128>(remainder),
                                       rate.denominator, rule)
                                ? 1
                                : 0);
            return negative ? -cents : cents;
        }
    }
    const auto cents = roundProduct(magnitude, rate.numerator, rate.denominator, rule);
    if (!cents || *cents > static_cast<u128>(kMaxMoney))
        interestOutgrown();
    return negative ? -static_cast<Money>(*cents) : static_cast<Money>(*cents);
}

Money periodInterest(Money balance, const InterestTerms& terms, std::chrono::year_month_day start,
                     std::chrono::year_month_day end) {
    if (terms.dayCount != DayCount::Periodic)
        return interestOn(balance, dayCountPeriodRate(terms.annualRate, terms.dayCount, start, end),
                          terms.rounding);
    if (terms.oddPeriodEnd && end == *terms.oddPeriodEnd) {
        if (terms.oddDayCount != DayCount::Periodic)
            return interestOn(balance, dayCountPeriodRate(terms.annualRate, terms.oddDayCount,
                                                          start, end),
                              terms.rounding);
        return interestOn(balance, sharedPeriodRate(terms.periodRate, terms.oddPeriodShare),
                          terms.rounding);
    }
    return interestOn(balance, terms.periodRate, terms.rounding);
}

// The annuity payment is irrational in general (it holds (1 + r)^-n), so it is computed
// in floating point from the exact period rate and rounded to the cent once, at the end.
// First in double precision, as B r / -expm1(-n log1p r): log1p and expm1 keep the digits
// that 1 - (1 + r)^-n would lose for a tiny daily rate. (Where (1 + r)^-n is at most 1/2,
// 1 - exp(-n log1p r) loses none, its relative error within 1.5 units of 2^-52 against
// expm1's one, and costs a fraction of expm1: a recast after every payment computes one
// payment per row.) The payment's relative sensitivity to r and to the denominator is at
// most 1, so its relative error stays within a few units of 2^-52 for every n and r a
// schedule holds. Where the result lies
// within 2^-40 of it (256 times that error) of the rounding rule's boundary (half a cent,
// or a whole cent for down and up), the payment is computed again in quad precision
// (113-bit significand, libquadmath), and a figure still within 2^-100 of the boundary is
// taken to lie on it: that is where the exact rational payment of a short loan falls
// (1,000.50 at 3 % for one annual payment is exactly 1,030.515), and no irrational payment
// of a loan in cents comes that close to a half cent by chance. Double, not extended,
// precision first: a schedule that recasts after every payment computes 360 of these.
std::optional<Money> annuityPayment(Money balance, const PeriodRate& rate, int payments, bool begin,
                                    RoundingRule rule) {
    if (payments < 1 || balance <= 0)
        return std::nullopt;
    if (rate.isZero()) {
        const auto cents = roundFractionMagnitude(static_cast<u128>(balance),
                                                  static_cast<unsigned>(payments), rule);
        return static_cast<Money>(cents);
    }
    const double r = rate.toDouble();
    const double exponent = -static_cast<double>(payments) * rate.logGrowth();
    const double paidOff =
        exponent < -0.6931471805599453 ? 1 - std::exp(exponent) : -std::expm1(exponent);
    double payment = static_cast<double>(balance) * r / paidOff;
    if (begin)
        payment /= 1 + r;
    if (!(payment < 9.2e18))
        return std::nullopt;
    if (payment < 0x1p52 && distanceToBoundary(payment, rule) > payment * 0x1p-40)
        return roundNear(payment, rule, false);

    const __float128 rq = quadQuotient(rate.numerator, rate.denominator);
    __float128 quad = static_cast<__float128>(balance) * rq /
                      -expm1q(-static_cast<__float128>(payments) * log1pq(rq));
    if (begin)
        quad /= 1 + rq;
    const __float128 kHalf = 0.5;
    const __float128 whole = floorq(quad);
    const __float128 fraction = quad - whole;
    const bool halfRule = rule == RoundingRule::HalfAway || rule == RoundingRule::HalfEven;
    const __float128 distance = halfRule ? fabsq(fraction - kHalf) : fminq(fraction, 1 - fraction);
    const bool atBoundary = distance <= quad * ldexpq(1, -100);
    // Hand the quad figure over as a long double that keeps its side of the boundary.
    long double near = static_cast<long double>(whole);
    if (atBoundary)
        near += halfRule ? 0.5L : (fraction > kHalf ? 1.0L : 0.0L);
    else if (halfRule)
        near += fraction > kHalf ? 0.75L : 0.25L;
    else
        near += fraction > kHalf ? 0.75L : (fraction > 0 ? 0.25L : 0.0L);
    if (atBoundary && !halfRule)
        return static_cast<Money>(near);
    return roundNear(near, rule, atBoundary);
}

} // namespace pelmora
