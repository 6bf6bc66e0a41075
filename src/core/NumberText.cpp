#include "NumberText.h"

#include "CalcError.h"
#include "ExtendedMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

namespace {

// The "C" locale object for the C library's reading of long texts. Qt installs the
// user's LC_NUMERIC at start-up, so the plain strtold would read a comma in some
// locales; it runs under this object instead.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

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

// Exact decimal digits of an extended value
// ==========================================
//
// A finite long double is M x 2^E with a 64-bit integer M. Its first `count`
// significant digits are q = floor(|value| x 10^s) with s = count - 1 - k, where
// 10^k <= |value| < 10^(k+1), rounded by the exact remainder: above half up, below
// down, exactly half to the even q. That is the C library's "%.*Le" in the default
// rounding mode, which the program has always printed through.
//
// The common magnitudes (about 1e-2 to 1e36 for 18 digits) need no more than 128-bit
// integers: |value| x 10^s is M x 10^s / 2^-E, or M x 2^E / 10^-s, with every factor
// below 2^64. Other magnitudes take the exact decimal expansion of the whole value in
// a plain big integer: M x 2^E for E >= 0, and M x 5^-E (the value times 10^-E) for
// E < 0, then round that digit string the same way.

using u128 = unsigned __int128;

struct Unpacked {
    bool negative;
    std::uint64_t mantissa; // 0 only for a zero
    int exponent;           // value = mantissa x 2^exponent
};

Unpacked unpack(long double value) {
    static_assert(sizeof(long double) >= 10, "x87 extended long double expected");
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    const int biased = signAndExponent & 0x7fff;
    return {(signAndExponent & 0x8000) != 0, mantissa, (biased == 0 ? 1 : biased) - 16383 - 63};
}

constexpr std::uint64_t kPowersOfTen[20] = {1ULL,
                                            10ULL,
                                            100ULL,
                                            1000ULL,
                                            10000ULL,
                                            100000ULL,
                                            1000000ULL,
                                            10000000ULL,
                                            100000000ULL,
                                            1000000000ULL,
                                            10000000000ULL,
                                            100000000000ULL,
                                            1000000000000ULL,
                                            10000000000000ULL,
                                            100000000000000ULL,
                                            1000000000000000ULL,
                                            10000000000000000ULL,
                                            100000000000000000ULL,
                                            1000000000000000000ULL,
                                            10000000000000000000ULL};

enum class Remainder { Zero, BelowHalf, Half, AboveHalf };

Remainder classify(u128 remainder, u128 divisor) {
    if (remainder == 0)
        return Remainder::Zero;
    const u128 rest = divisor - remainder;
    return remainder < rest ? Remainder::BelowHalf
                            : (remainder == rest ? Remainder::Half : Remainder::AboveHalf);
}

// floor(M x 2^E x 10^s) and the remainder's class, when 128 bits hold every operand.
bool scaledInteger(std::uint64_t mantissa, int exponent, int s, u128& q, Remainder& rest) {
    if (s >= 0) {
        if (s > 19)
            return false;
        const u128 product = static_cast<u128>(mantissa) * kPowersOfTen[s];
        if (exponent >= 0) {
            if (exponent > 0 && (product >> (128 - exponent)) != 0)
                return false;
            q = product << exponent;
            rest = Remainder::Zero;
            return true;
        }
        if (exponent <= -128)
            return false;
        const int shift = -exponent;
        q = product >> shift;
        rest = classify(product - (q << shift), static_cast<u128>(1) << shift);
        return true;
    }
    if (s < -19 || exponent > 64 || exponent < -64)
        return false;
    const u128 numerator = static_cast<u128>(mantissa) << (exponent > 0 ? exponent : 0);
    const u128 divisor = static_cast<u128>(kPowersOfTen[-s]) << (exponent < 0 ? -exponent : 0);
    q = numerator / divisor;
    rest = classify(numerator - q * divisor, divisor);
    return true;
}

// floor(e x log10(2)), up to one off; the digit loop corrects it.
int estimatedDecimalExponent(int binaryExponent) {
    return static_cast<int>((static_cast<std::int64_t>(binaryExponent) * 78913) >> 18);
}

void writeDigits(std::uint64_t q, int count, char* out) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
}

bool fastDigits(const Unpacked& v, int count, SignificantDigits& d) {
    const int bits = 64 - __builtin_clzll(v.mantissa);
    int k = estimatedDecimalExponent(v.exponent + bits - 1);
    u128 q;
    Remainder rest;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3 || !scaledInteger(v.mantissa, v.exponent, count - 1 - k, q, rest))
            return false;
        if (q >= kPowersOfTen[count])
            ++k;
        else if (q < kPowersOfTen[count - 1])
            --k;
        else
            break;
    }
    if (rest == Remainder::AboveHalf || (rest == Remainder::Half && (q & 1) != 0)) {
        ++q;
        if (q == kPowersOfTen[count]) {
            q = kPowersOfTen[count - 1];
            ++k;
        }
    }
    writeDigits(static_cast<std::uint64_t>(q), count, d.digits);
    d.pointPosition = k + 1;
    return true;
}

// A non-negative big integer in base 2^32, least significant limb first.
class BigInteger {
public:
    explicit BigInteger(std::uint64_t value)
        : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {
        trim();
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void shiftLeft(int bits) {
        limbs_.insert(limbs_.begin(), bits / 32, 0);
        for (int i = 0; i < bits % 32; ++i)
            multiply(2);
    }

    // All decimal digits, most significant first.
    std::string decimal() const {
        std::vector<std::uint32_t> rest = limbs_;
        std::string reversed;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            for (std::size_t i = rest.size(); i-- > 0;) {
                const std::uint64_t current = (remainder << 32) | rest[i];
                rest[i] = static_cast<std::uint32_t>(current / 1000000000);
                remainder = current % 1000000000;
            }
            while (!rest.empty() && rest.back() == 0)
                rest.pop_back();
            for (int i = 0; i < 9; ++i) {
                reversed += static_cast<char>('0' + remainder % 10);
                remainder /= 10;
            }
        }
        while (reversed.size() > 1 && reversed.back() == '0')
            reversed.pop_back();
        return {reversed.rbegin(), reversed.rend()};
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

void exactDigits(const Unpacked& v, int count, SignificantDigits& d) {
    BigInteger whole(v.mantissa);
    if (v.exponent >= 0) {
        whole.shiftLeft(v.exponent);
    } else {
        // The value times 10^-E: M x 5^-E, in factors of 5^13 (below 2^32).
        int fives = -v.exponent;
        for (; fives >= 13; fives -= 13)
            whole.multiply(1220703125);
        for (; fives > 0; --fives)
            whole.multiply(5);
    }
    const std::string all = whole.decimal();
    int pointPosition = static_cast<int>(all.size()) + std::min(v.exponent, 0);
    std::string kept = all.substr(0, std::min<std::size_t>(count, all.size()));
    kept.resize(count, '0');
    if (static_cast<int>(all.size()) > count) {
        const char first = all[count];
        const bool restNonZero = all.find_first_not_of('0', count + 1) != std::string::npos;
        const bool up = first > '5' || (first == '5' && (restNonZero || (kept.back() - '0') % 2 != 0));
        if (up) {
            int i = count - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0) {
                ++kept[i];
            } else {
                kept[0] = '1';
                ++pointPosition;
            }
        }
    }
    std::memcpy(d.digits, kept.data(), count);
    d.pointPosition = pointPosition;
}

bool allZero(const char* digits, int count) {
    for (int i = 0; i < count; ++i)
        if (digits[i] != '0')
            return false;
    return true;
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

// The texts of up to 19 significant digits and a small exponent, read without the C
// library: the value is D x 10^k or D / 10^k with D < 2^64 and |k| <= 27, where both
// operands are exact in extended precision (10^27 = 2^27 x 5^27 and 5^27 < 2^64), so
// the one extended multiplication or division rounds the exact value once, to
// nearest: the correctly rounded value strtold gives. Returns nothing for every other
// text, valid or not, and the general reading decides.
std::optional<long double> readShortText(std::string_view text, char separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint64_t digits = 0;
    int significant = 0;
    int exponent = 0; // of the last digit kept
    bool mantissaSeen = false;
    const auto take = [&](char c, bool fraction) {
        if (significant == 0 && c == '0') {
            exponent -= fraction;
            return true;
        }
        if (significant == 19)
            return false;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        exponent -= fraction;
        return true;
    };
    for (; i < n && isDigit(text[i]); ++i, mantissaSeen = true)
        if (!take(text[i], false))
            return std::nullopt;
    if (i < n && text[i] == separator) {
        ++i;
        mantissaSeen = true;
        for (; i < n && isDigit(text[i]); ++i)
            if (!take(text[i], true))
                return std::nullopt;
    }
    if (!mantissaSeen)
        return std::nullopt;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        int written = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            written = written * 10 + (text[i] - '0');
            if (written > 1000)
                return std::nullopt;
        }
        exponent += negativeExponent ? -written : written;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    long double value = static_cast<long double>(digits);
    if (digits != 0) {
        if (exponent > 27 || exponent < -27)
            return std::nullopt;
        static constexpr auto powers = [] {
            std::array<long double, 28> p{};
            p[0] = 1;
            for (std::size_t j = 1; j < p.size(); ++j)
                p[j] = p[j - 1] * 10;
            return p;
        }();
        value = exponent >= 0 ? value * powers[exponent] : value / powers[-exponent];
    }
    return negative ? -value : value;
}

long double TextToExtended(std::string_view text, char decimalSeparator) {
    if (const std::optional<long double> value = readShortText(text, decimalSeparator))
        return *value;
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

SignificantDigits significantDigits(long double value, int count) {
    SignificantDigits d;
    d.count = count;
    const Unpacked v = unpack(value);
    d.negative = v.negative;
    if (v.mantissa == 0) {
        std::memset(d.digits, '0', count);
        d.pointPosition = 1;
        return d;
    }
    if (!fastDigits(v, count, d))
        exactDigits(v, count, d);
    return d;
}

std::string FormatNumber(long double value, FixedPattern pattern, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const int decimals = decimalsOf(pattern);

    // First to 18 significant digits, then a decimal rounding of that digit string at
    // the last shown place, halves away from zero: 250.125 gives 250.13 although the
    // double nearest to it may lie a hair below.
    const SignificantDigits d = significantDigits(value, kFixedSignificantDigits);
    if (d.pointPosition > kFixedSignificantDigits)
        return FormatGeneral(value, decimalSeparator);

    // The digits that stay, counted from the first; one more in front for a carry.
    const int kept = d.pointPosition + decimals;
    char digits[kFixedSignificantDigits + 16];
    int pointPosition = d.pointPosition;
    int length = 0;
    if (kept >= 0 && !allZero(d.digits, d.count)) {
        const bool roundUp = kept < d.count && d.digits[kept] >= '5';
        for (int i = 0; i < kept; ++i)
            digits[i] = i < d.count ? d.digits[i] : '0';
        length = kept;
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                std::memmove(digits + 1, digits, length);
                digits[0] = '1';
                ++length;
                ++pointPosition;
            }
        }
    }

    // Lay the digits out around the separator: pointPosition of them before it, no
    // leading zeros but one, exactly `decimals` after it.
    char text[2 + kFixedSignificantDigits + 2 + 16];
    char* out = text + 1; // room for the sign
    int integerDigits = 0;
    for (int i = 0; i < pointPosition; ++i) {
        const char c = i < length ? digits[i] : '0';
        if (integerDigits == 0 && c == '0')
            continue;
        out[integerDigits++] = c;
    }
    if (integerDigits == 0)
        out[integerDigits++] = '0';
    char* fraction = out + integerDigits + 1;
    out[integerDigits] = decimalSeparator;
    bool nonZero = !(integerDigits == 1 && out[0] == '0');
    for (int i = 0; i < decimals; ++i) {
        const int position = pointPosition + i; // index into digits
        const char c = position >= 0 && position < length ? digits[position] : '0';
        fraction[i] = c;
        nonZero = nonZero || c != '0';
    }
    const char* end = fraction + decimals;

    // A value that rounds to zero shows no sign.
    char* begin = out;
    if (d.negative && nonZero)
        *--begin = '-';
    return std::string(begin, static_cast<std::size_t>(end - begin));
}

// Infinities and NaNs never reach a field (arithmetic faults are errors), but the
// function is total: they read "INF", "-INF" and "NAN".
std::string FormatGeneral(long double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const SignificantDigits d = significantDigits(value, kGeneralSignificantDigits);
    if (allZero(d.digits, d.count))
        return "0";
    std::string digitText(d.digits, d.count);
    const std::size_t lastNonZero = digitText.find_last_not_of('0');
    const std::string digits = digitText.substr(0, lastNonZero + 1);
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
