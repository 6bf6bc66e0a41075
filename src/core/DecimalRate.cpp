/*
 * Parses rate text into an exact DecimalRate, a signed count of units over ten to the power of its
 * decimals, and writes one back as text with the caller's decimal separator. parseDecimalRate
 * gathers the mantissa's digits and any exponent into a digit string and a power-of-ten scale,
 * strips leading and trailing zeros, and then folds a positive scale into the units.
 * writeDecimalRate puts the separator back among the digits, and toLongDouble gives the
 * approximate value.
 */
#include "DecimalRate.h"

#include "CalcError.h"
#include "DigitText.h"

#include <cstdlib>
#include <cstring>

namespace pelmora {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int kMaxSignificantDigits = 18; // every 18-digit whole number fits in int64

} // namespace

// A negative exponent gives 1; the product stays exact up to 10^38 in 128 bits.
unsigned __int128 powerOfTen(int exponent) {
    unsigned __int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

long double DecimalRate::toLongDouble() const {
    // Example: units 518 with 2 decimals gives 5.18, rounded to the nearest long double.
    return static_cast<long double>(units) / static_cast<long double>(powerOfTen(decimals));
}

DecimalRate parseDecimalRate(std::string_view text, char decimalSeparator) {
    // A copy of the whole text is kept for the error messages.
    const std::string original(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // The mantissa's digits without the separator; value = digits x 10^(scale).
    std::string digits;
    long long scale = 0;
    for (; i < n && isDigit(text[i]); ++i)
        digits += text[i];
    // Example: "5.18" gives digits "518" with scale -2, and ".5" gives "5" with scale -1; a lone
    // separator leaves no digits and is refused just below.
    if (i < n && text[i] == decimalSeparator)
        for (++i; i < n && isDigit(text[i]); ++i, --scale)
            digits += text[i];
    if (digits.empty())
        throw conversionError(original);

    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        long long exponent = 0;
        int exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[i] - '0');
        if (exponentDigits == 0)
            throw conversionError(original);
        // Example: "1.5e-3" gives digits "15" with scale -1 - 3 = -4.
        scale += negativeExponent ? -exponent : exponent;
    }
    while (i < n && isSpace(text[i]))
        ++i;
    // Anything left over, such as "5%", makes the whole text invalid.
    if (i != n)
        throw conversionError(original);

    // Only the significant digits count: leading zeros say nothing, trailing zeros move
    // into the scale.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return DecimalRate{0, 0};
    digits.erase(0, first);
    // A non-zero digit remains after stripping, so back() always has a character. Example: "5.180"
    // becomes "518" with scale -2, and "1e3" becomes "1" with scale 3.
    while (digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    if (static_cast<int>(digits.size()) > kMaxSignificantDigits)
        throw CalcError("The rate '" + original + "' has more than " +
                        std::to_string(kMaxSignificantDigits) + " significant digits");
    std::uint64_t units = std::strtoull(digits.c_str(), nullptr, 10);
    // Checking before each multiplication keeps units at or below INT64_MAX, so the signed cast
    // and negation further down do not overflow. Example: "1e3" becomes 1000 units with 0
    // decimals.
    for (; scale > 0; --scale) {
        if (units > static_cast<std::uint64_t>(INT64_MAX) / 10)
            throw CalcError("The rate '" + original + "' is too large");
        units *= 10;
    }
    // Example: "0.0125" ends as 125 units and 4 decimals.
    if (-scale > kMaxRateDecimals)
        throw CalcError("The rate '" + original + "' has more than " +
                        std::to_string(kMaxRateDecimals) + " decimals");
    const auto signedUnits = static_cast<std::int64_t>(units);
    return DecimalRate{negative ? -signedUnits : signedUnits, static_cast<int>(-scale)};
}

char* writeDecimalRate(char* at, DecimalRate rate, char decimalSeparator) {
    const bool negative = rate.units < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the most negative value.
    const unsigned long long magnitude = negative ? -static_cast<unsigned long long>(rate.units)
                                                  : static_cast<unsigned long long>(rate.units);
    char digits[kMaxWholeChars];
    char* const digitsEnd = writeWhole(digits, magnitude);
    const auto count = static_cast<int>(digitsEnd - digits);
    if (negative)
        *at++ = '-';
    if (rate.decimals <= 0)
        return writeText(at, {digits, digitsEnd});
    if (count <= rate.decimals) { // "0.0125": zeros before the digits
        *at++ = '0';
        *at++ = decimalSeparator;
        const auto zeros = static_cast<std::size_t>(rate.decimals - count);
        std::memset(at, '0', zeros);
        return writeText(at + zeros, {digits, digitsEnd});
    }
    // Example: 518 with 2 decimals splits into "5", the separator, and "18".
    char* const point = digitsEnd - rate.decimals;
    at = writeText(at, {digits, point});
    *at++ = decimalSeparator;
    return writeText(at, {point, digitsEnd});
}

std::string formatDecimalRate(DecimalRate rate, char decimalSeparator) {
    char text[kMaxRateChars];
    return std::string(text, writeDecimalRate(text, rate, decimalSeparator));
}

} // namespace pelmora
