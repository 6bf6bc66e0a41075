// An include guard, not #pragma once: GCC takes two once-only headers with the same
// contents and time stamp for one file, and these copies match the live core's.
#ifndef PELMORA_REFERENCE_NUMBERTEXT_H
#define PELMORA_REFERENCE_NUMBERTEXT_H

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

} // namespace pelmora

#endif // PELMORA_REFERENCE_NUMBERTEXT_H
