/*
 * Builds exact per-period rates as 128-bit numerator and denominator pairs. One rate comes from an
 * annual decimal rate and a day-count year fraction; the other scales an existing rate by a share
 * of a period, halving both parts only when a product would overflow.
 */
#include "CalendarInterest.h"

namespace pelmora {

namespace {

using u128 = unsigned __int128;

// a x b, or none when it outgrows 128 bits.
std::optional<u128> times(u128 a, u128 b) {
    u128 product;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

} // namespace

PeriodRate dayCountPeriodRate(DecimalRate annual, DayCount convention,
                              std::chrono::year_month_day start, std::chrono::year_month_day end) {
    const YearFraction fraction = yearFraction(convention, start, end);
    PeriodRate rate;
    rate.numerator = static_cast<u128>(annual.units) * static_cast<u128>(fraction.numerator);
    // units / 10^decimals is a percentage, and the extra 10^2 turns it into a fraction. For
    // example, 4.75% (units 475, decimals 2) over a fraction of 1/12 gives 475 / (10^4 · 12).
    rate.denominator = powerOfTen(annual.decimals + 2) * static_cast<u128>(fraction.denominator);
    return rate;
}

PeriodRate sharedPeriodRate(const PeriodRate& rate, YearFraction share) {
    u128 numerator = rate.numerator;
    u128 denominator = rate.denominator;
    const auto shareNumerator = static_cast<u128>(share.numerator);
    const auto shareDenominator = static_cast<u128>(share.denominator);
    while (!times(numerator, shareNumerator) || !times(denominator, shareDenominator)) {
        // The numerator keeps its dropped low bit, so a nonzero numerator never shifts to zero and
        // the rate stays above zero while both parts shrink.
        numerator = (numerator >> 1) | (numerator & 1);
        denominator >>= 1;
    }
    PeriodRate shared;
    shared.numerator = numerator * shareNumerator;
    shared.denominator = denominator * shareDenominator;
    return shared;
}

} // namespace pelmora
