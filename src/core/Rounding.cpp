#include "Rounding.h"

namespace pelmora {

namespace {

using u128 = unsigned __int128;

// Whether the quotient q with remainder r (0 < r < d) goes up to q + 1 by the rule.
bool roundsUp(u128 quotient, u128 remainder, u128 denominator, RoundingRule rule) {
    if (remainder == 0)
        return false;
    switch (rule) {
    case RoundingRule::Down:
        return false;
    case RoundingRule::Up:
        return true;
    case RoundingRule::HalfAway:
    case RoundingRule::HalfEven: {
        // Compared as r against d - r, which cannot overflow as 2r could.
        const u128 rest = denominator - remainder;
        if (remainder != rest)
            return remainder > rest;
        return rule == RoundingRule::HalfAway || (quotient & 1) != 0;
    }
    }
    return false;
}

// 128 x 64 -> 192 bits and the long division of that by a 128-bit denominator, one bit at
// a time: the slow path for the rare product that outgrows 128 bits.
struct Wide {
    u128 high; // bits 128 and up (at most 64 of them)
    u128 low;
};

Wide multiply(std::uint64_t a, u128 b) {
    const u128 bLow = static_cast<std::uint64_t>(b);
    const u128 bHigh = b >> 64;
    const u128 lowProduct = bLow * a;
    const u128 highProduct = bHigh * a; // times 2^64
    Wide w;
    w.low = lowProduct + (highProduct << 64);
    const u128 carry = w.low < lowProduct ? 1 : 0;
    w.high = (highProduct >> 64) + carry;
    return w;
}

} // namespace

unsigned __int128 roundFractionMagnitude(u128 numerator, u128 denominator, RoundingRule rule) {
    const u128 quotient = numerator / denominator;
    const u128 remainder = numerator % denominator;
    return quotient + (roundsUp(quotient, remainder, denominator, rule) ? 1 : 0);
}

__int128 roundFraction(__int128 numerator, u128 denominator, RoundingRule rule) {
    const bool negative = numerator < 0;
    const u128 magnitude =
        negative ? u128{0} - static_cast<u128>(numerator) : static_cast<u128>(numerator);
    const u128 rounded = roundFractionMagnitude(magnitude, denominator, rule);
    return negative ? -static_cast<__int128>(rounded) : static_cast<__int128>(rounded);
}

std::optional<unsigned __int128> roundProduct(std::uint64_t a, u128 b, u128 denominator,
                                              RoundingRule rule) {
    const Wide product = multiply(a, b);
    if (product.high == 0)
        return roundFractionMagnitude(product.low, denominator, rule);
    if (product.high >= denominator)
        return std::nullopt; // the quotient reaches 2^128
    // Restoring division of high:low by the denominator; the quotient fits in 128 bits
    // because high < denominator.
    u128 remainder = product.high;
    u128 quotient = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = (remainder >> 127) != 0;
        remainder = (remainder << 1) | ((product.low >> bit) & 1);
        quotient <<= 1;
        if (carry || remainder >= denominator) {
            remainder -= denominator;
            quotient |= 1;
        }
    }
    if (roundsUp(quotient, remainder, denominator, rule)) {
        if (quotient == ~u128{0})
            return std::nullopt;
        ++quotient;
    }
    return quotient;
}

const char* roundingRuleName(RoundingRule rule) {
    switch (rule) {
    case RoundingRule::HalfAway:
        return "half-away";
    case RoundingRule::HalfEven:
        return "half-even";
    case RoundingRule::Down:
        return "down";
    case RoundingRule::Up:
        return "up";
    }
    return "half-away";
}

std::optional<RoundingRule> parseRoundingRule(std::string_view text) {
    for (RoundingRule rule :
         {RoundingRule::HalfAway, RoundingRule::HalfEven, RoundingRule::Down, RoundingRule::Up})
        if (text == roundingRuleName(rule))
            return rule;
    return std::nullopt;
}

} // namespace pelmora
