#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora {

// How an exact amount becomes a whole number of cents. Every rule is symmetric about
// zero, as a lender's statement treats a credit like a charge:
enum class RoundingRule {
    HalfAway, // to the nearest; a half away from zero (0.5 -> 1, 2.5 -> 3, -0.5 -> -1)
    HalfEven, // to the nearest; a half to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2)
    Down,     // toward zero (0.9 -> 0, -0.9 -> 0)
    Up,       // away from zero (0.1 -> 1, -0.1 -> -1)
};

// numerator / denominator rounded to a whole number by the rule, computed exactly in
// 128-bit integers; denominator > 0.
__int128 roundFraction(__int128 numerator, unsigned __int128 denominator, RoundingRule rule);

// The same for a non-negative fraction, as the magnitude.
unsigned __int128 roundFractionMagnitude(unsigned __int128 numerator, unsigned __int128 denominator,
                                         RoundingRule rule);

// a x b / denominator rounded by the rule, exact for every a < 2^64 and b, denominator <
// 2^128 (the product is formed in 256 bits where it outgrows 128); none when the result
// does not fit in 128 bits.
std::optional<unsigned __int128> roundProduct(std::uint64_t a, unsigned __int128 b,
                                              unsigned __int128 denominator, RoundingRule rule);

// The texts of the rules: "half-away", "half-even", "down", "up".
const char* roundingRuleName(RoundingRule rule);
std::optional<RoundingRule> parseRoundingRule(std::string_view text);

} // namespace pelmora
