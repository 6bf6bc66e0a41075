#include "NumberText.h"

#include "CalcError.h"
#include "ExtendedMath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace pelmora {

namespace {

// The "C" locale object for the C library's conversions. Qt installs the user's
// LC_NUMERIC at start-up, so the plain strtold/snprintf would read and write a comma
// in some locales; every conversion here runs under this object instead.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Switches the calling thread to the "C" locale for the lifetime of the guard.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the grammar by hand and rewrites the text in the "C" form that strtold_l
// reads: [-]digits.digitsE[-]digits. Returns false for a text the grammar refuses.
bool canonicalForm(std::string_view text, char separator, std::string& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    out.clear();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    bool mantissaSeen = false;
    std::string intDigits, fracDigits;
    while (i < n && isDigit(text[i])) {
        intDigits += text[i++];
        mantissaSeen = true;
    }
    if (i < n && text[i] == separator) {
        ++i;
        mantissaSeen = true;
        while (i < n && isDigit(text[i]))
            fracDigits += text[i++];
    }
    if (!mantissaSeen)
        return false;
    std::string exponent;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-')
                exponent += '-';
            ++i;
        }
        while (i < n && isDigit(text[i]))
            exponent += text[i++];
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return false;

    // A missing digit run reads as zero: "12." is 12, "." is 0, "1E" is 1.
    out += intDigits.empty() ? "0" : intDigits;
    out += '.';
    out += fracDigits.empty() ? "0" : fracDigits;
    if (!exponent.empty() && exponent != "-") {
        out += 'e';
        out += exponent;
    }
    return true;
}

// The decimal digits of a finite value: value = 0.digits x 10^pointPosition.
struct DecimalDigits {
    bool negative = false;
    std::string digits; // significant digits, the first non-zero unless the value is 0
    int pointPosition = 0;
};

DecimalDigits significantDigits(long double value, int count) {
    char buffer[64];
    {
        CLocaleScope scope;
        std::snprintf(buffer, sizeof buffer, "%.*Le", count - 1, value);
    }
    DecimalDigits result;
    const char* p = buffer;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    for (; *p != 'e' && *p != '\0'; ++p)
        if (isDigit(*p))
            result.digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    result.pointPosition = exponent + 1;
    return result;
}

bool allZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

std::string nonFiniteText(long double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

int decimalsOf(FixedPattern pattern) {
    switch (pattern) {
    case FixedPattern::TwoDecimals:
        return 2;
    case FixedPattern::FourDecimals:
        return 4;
    case FixedPattern::TwelveDecimals:
        return 12;
    }
    return 2;
}

constexpr int kFixedSignificantDigits = 18;
constexpr int kGeneralSignificantDigits = 15;

} // namespace

long double TextToExtended(std::string_view text, char decimalSeparator) {
    std::string canonical;
    if (!canonicalForm(text, decimalSeparator, canonical))
        throw conversionError(std::string(text));
    char* end = nullptr;
    const long double value = strtold_l(canonical.c_str(), &end, cLocale());
    // Beyond the extended range the text is not a number the program can hold.
    if (std::isinf(value) || end != canonical.c_str() + canonical.size())
        throw conversionError(std::string(text));
    return value;
}

double TextToNumber(std::string_view text, char decimalSeparator) {
    // Stored as a double: beyond its range this is an overflow; below it the value
    // becomes subnormal or zero without complaint.
    return xm::store(TextToExtended(text, decimalSeparator));
}

std::string FormatNumber(long double value, FixedPattern pattern, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const int decimals = decimalsOf(pattern);

    // First to 18 significant digits, then a decimal rounding of that digit string at
    // the last shown place, halves away from zero: 250.125 gives 250.13 although the
    // double nearest to it may lie a hair below.
    DecimalDigits d = significantDigits(value, kFixedSignificantDigits);
    if (d.pointPosition > kFixedSignificantDigits)
        return FormatGeneral(value, decimalSeparator);

    const int kept = d.pointPosition + decimals; // digits that stay, counted from the first
    std::string digits;
    int pointPosition = d.pointPosition;
    if (kept < 0 || allZero(d.digits)) {
        digits.clear();
    } else {
        const bool roundUp = kept < static_cast<int>(d.digits.size()) && d.digits[kept] >= '5';
        digits = d.digits.substr(0, std::min<std::size_t>(kept, d.digits.size()));
        digits.resize(kept, '0');
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPosition;
            }
        }
    }

    // Lay the digits out around the separator: pointPosition of them before it.
    std::string integerPart, fraction;
    if (pointPosition > 0) {
        integerPart = digits.substr(0, std::min<std::size_t>(pointPosition, digits.size()));
        integerPart.resize(pointPosition, '0');
        fraction = pointPosition < static_cast<int>(digits.size()) ? digits.substr(pointPosition)
                                                                   : std::string();
    } else {
        fraction = std::string(-pointPosition, '0') + digits;
    }
    fraction.resize(decimals, '0');
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);

    // A value that rounds to zero shows no sign.
    const bool showMinus = d.negative && !(allZero(integerPart) && allZero(fraction));
    return (showMinus ? "-" : "") + integerPart + decimalSeparator + fraction;
}

// Infinities and NaNs never reach a field (arithmetic faults are errors), but the
// function is total: they read "INF", "-INF" and "NAN".
std::string FormatGeneral(long double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    DecimalDigits d = significantDigits(value, kGeneralSignificantDigits);
    if (allZero(d.digits))
        return "0";
    const std::size_t lastNonZero = d.digits.find_last_not_of('0');
    const std::string digits = d.digits.substr(0, lastNonZero + 1);
    const std::string sign = d.negative ? "-" : "";

    // Fixed notation from 0.0001 up to 15 digits before the separator.
    if (d.pointPosition >= -3 && d.pointPosition <= kGeneralSignificantDigits) {
        std::string text;
        if (d.pointPosition <= 0) {
            text = std::string(1, '0') + decimalSeparator + std::string(-d.pointPosition, '0') +
                   digits;
        } else if (static_cast<int>(digits.size()) <= d.pointPosition) {
            text = digits + std::string(d.pointPosition - digits.size(), '0');
        } else {
            text = digits.substr(0, d.pointPosition) + decimalSeparator +
                   digits.substr(d.pointPosition);
        }
        return sign + text;
    }
    std::string text = sign + digits.substr(0, 1);
    if (digits.size() > 1)
        text += decimalSeparator + digits.substr(1);
    return text + "E" + std::to_string(d.pointPosition - 1);
}

} // namespace pelmora
