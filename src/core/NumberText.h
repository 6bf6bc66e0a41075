#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The only conversions between field texts and numbers. The decimal separator is
// always passed in (the window passes the user's locale separator), because the C
// library's own conversions follow whatever locale Qt installed at start-up.

// Reads a number text: [spaces][+|-][digits][sep digits][(E|e)[+|-][digits]][spaces],
// with at least one digit or the separator in the mantissa. Throws the conversion
// error for anything else, "Floating point overflow" for a value beyond the double
// range (the conversion error beyond even the extended range).
double TextToNumber(std::string_view text, char decimalSeparator);

// The same reading, kept in extended precision (what the grid's numeric sort compares).
long double TextToExtended(std::string_view text, char decimalSeparator);

enum class FixedPattern { TwoDecimals, FourDecimals, TwelveDecimals }; // "0.00", "0.0000", "0.000000000000"

// Fixed-point text: the value taken to 18 significant digits, then rounded at the
// last shown decimal with halves away from zero; no "-" on a value that rounds to 0.
std::string FormatNumber(long double value, FixedPattern pattern, char decimalSeparator);

// Shortest text with at most 15 significant digits (fixed or scientific notation).
std::string FormatGeneral(long double value, char decimalSeparator);

// The first `count` (1 .. 19) significant decimal digits of a finite value, rounded
// to nearest with ties to even from its exact binary value (what the C library's
// "%.*Le" prints): value ~ 0.digits x 10^pointPosition. Zero gives zeros and
// pointPosition 1.
struct SignificantDigits {
    bool negative = false;
    int count = 0;
    char digits[20] = {};
    int pointPosition = 0;
};
SignificantDigits significantDigits(long double value, int count);

} // namespace pelmora
