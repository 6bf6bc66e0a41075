// The digit generator and the short-text reading against the C library they replace
// and against the number texts as they were (the reference core kept for the
// benchmarks): the same digits, the same rounding, the same values, on random values
// over the whole extended range, on decimal ties, and on money-sized amounts.
//
// Built twice: the default program compares about 10^6 values in all; the one built
// with PELMORA_LONG_CORPUS (CTest label "long") forty times as many.

#include "core/NumberText.h"
#include "reference/Reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace pelmora {
namespace {

#ifdef PELMORA_LONG_CORPUS
constexpr int kScale = 40;
#else
constexpr int kScale = 1;
#endif

// What "%.*Le" prints, as digits and the position of the point.
std::string libraryDigits(long double value, int count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", count - 1, value);
    std::string digits;
    const char* p = buffer;
    if (*p == '-')
        ++p;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    return digits + " e" + std::to_string(std::atoi(p + 1) + 1) + (buffer[0] == '-' ? " -" : "");
}

std::string generatedDigits(long double value, int count) {
    const SignificantDigits d = significantDigits(value, count);
    return std::string(d.digits, d.count) + " e" + std::to_string(d.pointPosition) +
           (d.negative ? " -" : "");
}

long double fromBits(std::uint64_t mantissa, int biasedExponent, bool negative) {
    long double value = 0;
    unsigned char bytes[sizeof value] = {};
    std::memcpy(bytes, &mantissa, 8);
    const std::uint16_t signAndExponent =
        static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000 : 0));
    std::memcpy(bytes + 8, &signAndExponent, 2);
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class NumberDigits : public ::testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
    std::mt19937_64 rng{0xd161};
};

TEST_F(NumberDigits, MatchTheLibraryOverTheWholeRange) {
    for (int i = 0; i < 300000 * kScale; ++i) {
        // Normal values of every exponent, subnormals (far from the common magnitudes,
        // and slow to print, so fewer of them), and the common magnitudes.
        long double value;
        const std::uint64_t mantissa = rng() | (std::uint64_t{1} << 63);
        switch (i % 256) {
        case 0:
            value = fromBits(mantissa, 1 + static_cast<int>(rng() % 32766), rng() & 1);
            break;
        case 1:
            value = fromBits(rng() >> (1 + rng() % 63), 0, rng() & 1);
            if (i % 4096 != 1)
                value = fromBits(mantissa, 1 + static_cast<int>(rng() % 32766), rng() & 1);
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            value = fromBits(mantissa, 16383 - 1100 + static_cast<int>(rng() % 2200), rng() & 1);
            break;
        default:
            value = fromBits(mantissa, 16383 - 20 + static_cast<int>(rng() % 90), rng() & 1);
            break;
        }
        for (const int count : {15, 18}) {
            ASSERT_EQ(generatedDigits(value, count), libraryDigits(value, count))
                << std::hexfloat << value << " to " << count << " digits";
        }
    }
}

TEST_F(NumberDigits, RoundDecimalTiesToEven) {
    // Integers of 19 and 20 digits are exact in extended precision when below 2^64:
    // the 19th digit 5 with nothing after it is a tie at 18 digits; 16-digit values
    // ending in 5 are ties at 15.
    for (int i = 0; i < 100000 * kScale; ++i) {
        std::uint64_t base = rng() % 1'800'000'000'000'000'000ULL;
        base = base - base % 10 + 5;
        const long double tie = static_cast<long double>(base);
        const long double scaled = std::ldexp(tie, -static_cast<int>(rng() % 70)); // still exact
        for (const long double value : {tie, scaled, -tie}) {
            for (const int count : {15, 18}) {
                ASSERT_EQ(generatedDigits(value, count), libraryDigits(value, count))
                    << std::hexfloat << value;
            }
        }
    }
    for (const long double value : {0.0L, -0.0L, 1.0L, 0.5L, 9.999999999999999999e17L,
                                    999999999999999999.5L, 1e-4950L, 1.18e4932L}) {
        for (const int count : {15, 18})
            EXPECT_EQ(generatedDigits(value, count), libraryDigits(value, count)) << value;
    }
}

TEST_F(NumberDigits, FormattedTextsMatchTheFormerTexts) {
    const FixedPattern patterns[] = {FixedPattern::TwoDecimals, FixedPattern::FourDecimals,
                                     FixedPattern::TwelveDecimals};
    const pelmora_reference::FixedPattern formerPatterns[] = {
        pelmora_reference::FixedPattern::TwoDecimals, pelmora_reference::FixedPattern::FourDecimals,
        pelmora_reference::FixedPattern::TwelveDecimals};
    for (int i = 0; i < 300000 * kScale; ++i) {
        // Amounts in cents and their halves, payments with noise, and any magnitude.
        long double value;
        switch (i % 3) {
        case 0:
            value = static_cast<long double>(static_cast<std::int64_t>(rng() % 2'000'000'000'000)) /
                    (rng() % 2 ? 200 : 20000);
            break;
        case 1:
            value = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 80));
            break;
        default:
            value = fromBits(rng() | (std::uint64_t{1} << 63), 16383 - 200 + static_cast<int>(rng() % 280),
                             false);
            break;
        }
        if (rng() % 4 == 0)
            value = -value;
        const int p = static_cast<int>(rng() % 3);
        const char separator = rng() % 2 ? '.' : ',';
        ASSERT_EQ(FormatNumber(value, patterns[p], separator),
                  pelmora_reference::FormatNumber(value, formerPatterns[p], separator))
            << std::hexfloat << value;
        if (i % 8 == 0) {
            ASSERT_EQ(FormatGeneral(value, separator),
                      pelmora_reference::FormatGeneral(value, separator))
                << std::hexfloat << value;
        }
    }
}

TEST_F(NumberDigits, ShortTextsReadAsTheLibraryReadsThem) {
    const char* signs[] = {"", "-", "+", " ", "  -"};
    for (int i = 0; i < 300000 * kScale; ++i) {
        std::string text = signs[rng() % std::size(signs)];
        const int integerDigits = static_cast<int>(rng() % 21);
        for (int j = 0; j < integerDigits; ++j)
            text += static_cast<char>('0' + rng() % 10);
        const int fractionDigits = static_cast<int>(rng() % 21);
        if (fractionDigits > 0 || integerDigits == 0)
            text += '.';
        for (int j = 0; j < fractionDigits; ++j)
            text += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0)
            text += "e" + std::to_string(static_cast<int>(rng() % 70) - 35);
        if (rng() % 5 == 0)
            text += " ";
        const long double got = TextToExtended(text, '.');
        const long double want = pelmora_reference::TextToExtended(text, '.');
        ASSERT_EQ(std::memcmp(&got, &want, 10), 0) << "'" << text << "'";
    }
}

} // namespace
} // namespace pelmora
