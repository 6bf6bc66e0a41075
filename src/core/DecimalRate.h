#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

// An annual rate as the user typed it, held exactly: units / 10^decimals percent, so
// "6.5" is {65, 1} and "0.125" is {125, 3}. The schedule computes every interest from
// these integers; a binary double never stands between the typed rate and the cent.
// parseDecimalRate keeps the value normalized (no trailing zero in units while
// decimals > 0), so two equal rates compare equal member by member.
struct DecimalRate {
    std::int64_t units = 0;
    int decimals = 0; // 0 to kMaxRateDecimals

    bool operator==(const DecimalRate&) const = default;
    bool isNegative() const { return units < 0; }
    bool isZero() const { return units == 0; }
    // The nearest long double, for what only shows or plots the rate.
    long double toLongDouble() const;
};

// The most decimals a rate may carry (0.000000000000000000000001 %): enough for any rate
// a lender quotes, and small enough that 10^decimals x 100 x the payments per year and a
// balance times the units both stay within 128-bit integers.
inline constexpr int kMaxRateDecimals = 24;

// A rate of a whole number of percent.
constexpr DecimalRate wholePercent(std::int64_t percent) {
    return DecimalRate{percent, 0};
}

// Reads a rate text of the number syntax the main calculation accepts:
// [spaces][+|-][digits][sep digits][(E|e)[+|-]digits][spaces], with at least one digit;
// the exponent form is converted exactly ("6.5e0" and "65e-1" are 6.5). Throws CalcError:
// the conversion error ("'x' is not a valid floating point value") for a text of another
// form, and a message naming the text for a rate with more significant digits than 18 or
// more decimals than kMaxRateDecimals, or too large to hold.
DecimalRate parseDecimalRate(std::string_view text, char decimalSeparator = '.');

// The exact text of a rate with a full stop: "6.5", "0.125", "7", "-0.25". The same text
// is valid JSON, which the machine forms write as a number.
std::string formatDecimalRate(DecimalRate rate, char decimalSeparator = '.');
// The same text written at `at`: at most kMaxRateChars characters; returns the end.
inline constexpr std::size_t kMaxRateChars = 48;
char* writeDecimalRate(char* at, DecimalRate rate, char decimalSeparator = '.');

// 10^exponent for 0 <= exponent <= 38.
unsigned __int128 powerOfTen(int exponent);

} // namespace pelmora
