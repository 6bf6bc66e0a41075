#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

// Every amount of the amortization schedule is a whole number of cents, from the
// inputs to the exported file; a floating-point value never holds one.
using Money = std::int64_t;

inline constexpr Money kMaxMoney = INT64_MAX; // 92233720368547758.07

// The one text of an amount: "1234.56", "-0.05", "0.00". A full stop as decimal
// separator and no grouping, whatever the locale, so the text can go into a CSV file,
// JSON or a spreadsheet as it is. Windows that want the user's separator replace the
// full stop in this text.
std::string formatMoney(Money cents);
// The same text written at `at`, for the files that hold thousands of amounts: at most
// kMaxMoneyChars characters; returns the end.
inline constexpr std::size_t kMaxMoneyChars = 22;
char* writeMoney(char* at, Money cents);

// Reads an amount: [spaces][+|-]digits[sep digits][spaces], at least one digit, where
// sep is the given decimal separator. More than two decimals are rounded to the cent,
// halves away from zero ("0.005" is 0.01). Throws CalcError with a user-facing message
// for any other text and for an amount beyond the range of Money.
Money parseMoney(std::string_view text, char decimalSeparator = '.');

} // namespace pelmora
