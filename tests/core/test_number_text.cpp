/*
 * Tests the text-to-number and number-to-text conversions under both a full-stop and a comma
 * decimal separator. Most tests are parameterized by BothSeparators. Each case table is written
 * once with full stops, and sep rewrites it into the separator under test before it reaches
 * TextToNumber or is compared with FormatNumber and FormatGeneral output. Refused texts go through
 * errorOf, which turns the thrown CalcError into its message so the exact wording can be compared.
 * One test switches the process-wide LC_NUMERIC to a comma locale and sets "C" again at its end.
 */
#include "core/CalcError.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace pelmora;

namespace {

// Writes a full-stop text in the given separator ("12.5" -> "12,5").
std::string sep(std::string text, char separator) {
    // Only full stops are replaced, so under the '.' separator the text comes back unchanged, and
    // a comma already in the text is never touched.
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// An empty result means the text was accepted. An exception of any type other than CalcError is
// not caught here, so it propagates and fails the test.
std::string errorOf(const std::string& text, char separator) {
    try {
        TextToNumber(text, separator);
    } catch (const CalcError& e) {
        return e.what();
    }
    return "";
}

class BothSeparators : public ::testing::TestWithParam<char> {};

// The name generator gives each instance a readable suffix, such as
// BothSeparators.TextToNumberAcceptsTheGrammar/comma, instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Separators, BothSeparators, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "dot" : "comma"; });

} // namespace

TEST_P(BothSeparators, TextToNumberAcceptsTheGrammar) {
    const char s = GetParam();
    struct Case {
        const char* text;
        double value;
    };
    // These cases pin the looser edges of the grammar. Surrounding spaces are trimmed, and a lone
    // separator reads as 0. An exponent marker with no digits, as in "1E" or "1e+", is ignored.
    // "1e-400" underflows to 0 instead of failing. EXPECT_EQ compares exactly, so each value must
    // be the very double its literal parses to.
    const Case cases[] = {
        {"100000", 100000}, {"  12.5  ", 12.5}, {"+7", 7},          {"-0.25", -0.25},
        {"12.", 12},        {".", 0},           {"-.5", -0.5},      {".5e1", 5},
        {"1E", 1},          {"1e+", 1},         {"2.5E-3", 0.0025}, {"3e2", 300},
        {"0001.000", 1},    {"1e-400", 0},      {"-0", 0},          {"877.57", 877.57},
    };
    for (const Case& c : cases) {
        const std::string text = sep(c.text, s);
        EXPECT_EQ(TextToNumber(text, s), c.value) << "text '" << text << "'";
    }
}

TEST_P(BothSeparators, TextToNumberRefusesOtherTexts) {
    const char s = GetParam();
    const char other = s == '.' ? ',' : '.';
    // Each text is refused under both separators. The leading tab is refused even though the
    // spaces in "  12.5  " are accepted. Grouping as in "1,000.5", hexadecimal, "inf" and "nan"
    // are refused too.
    const std::string refused[] = {
        "",
        " ",
        "+",
        "-",
        "1-2",
        "1..2",
        "1.2.3",
        "E5",
        "1e5.5",
        "1 2",
        "- 1",
        "abc",
        "1,000.5",
        "0x10",
        "\t1",
        "1e+-2",
        "inf",
        "nan",
        std::string("1") + other + "5",
    };
    for (const std::string& raw : refused) {
        // Texts meant to hold the other separator are taken as they are.
        const std::string text = raw.find(other) != std::string::npos ? raw : sep(raw, s);
        // The message quotes the text exactly as passed, so the expected string must use the
        // rewritten text, not the raw one.
        EXPECT_EQ(errorOf(text, s), "'" + text + "' is not a valid floating point value")
            << "text '" << text << "'";
    }
}

// A text beyond double range but within the extended range gives kOverflowMessage. "1e5000" lies
// beyond both, and the test expects the generic invalid-value message for it instead.
TEST(TextToNumber, RangeBeyondDoubleAndExtended) {
    EXPECT_EQ(errorOf("1e309", '.'), kOverflowMessage);
    EXPECT_EQ(errorOf("-1e4000", '.'), kOverflowMessage);
    EXPECT_EQ(errorOf("1e5000", '.'), "'1e5000' is not a valid floating point value");
    EXPECT_EQ(TextToNumber("1.7976931348623157e308", '.'), DBL_MAX);
    EXPECT_EQ(TextToNumber("4.9e-324", '.'), 4.9406564584124654e-324); // subnormal, no error
    // TextToExtended keeps values above DBL_MAX, so "1e309" compares equal to the long double
    // literal instead of overflowing.
    EXPECT_EQ(TextToExtended("1e309", '.'), 1e309L);
    EXPECT_EQ(TextToExtended("0.1", '.'), 0.1L); // kept in extended precision
}

// Sets LC_NUMERIC to a locale whose decimal separator is a comma, building one with
// localedef into the test's temporary directory when the system has none.
bool useCommaLocale() {
    // An installed locale is tried first. A locale is only compiled with localedef when none is
    // installed.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        const std::string dir = ::testing::TempDir() + "pelmora-locales";
        const std::string build = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                                  "/de_DE.UTF-8' >/dev/null 2>&1";
        // std::system returns -1 only when no shell could be run. A failed localedef is caught
        // instead by the setlocale retry below.
        if (std::system(build.c_str()) == -1)
            return false;
        // LOCPATH is set before the retry so the C library searches the directory just built. The
        // final argument overwrites any existing value.
        setenv("LOCPATH", dir.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
            return false;
    }
    // setlocale can succeed with a locale whose separator is not a comma. This check makes the
    // test skip instead of asserting on the wrong premise.
    return std::localeconv()->decimal_point == std::string(",");
}

TEST(TextToNumber, IgnoresTheProcessLocale) {
    // Qt installs the user's LC_NUMERIC; the conversions must not follow it.
    if (!useCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    // Under the comma locale, strtod stops at the full stop and yields 12. This proves the locale
    // took effect, so the checks after it are meaningful.
    EXPECT_EQ(std::strtod("12.5", nullptr), 12); // the C library now reads a comma
    EXPECT_EQ(TextToNumber("12.5", '.'), 12.5);
    EXPECT_EQ(TextToNumber("12,5", ','), 12.5);
    EXPECT_EQ(TextToExtended("0.1", '.'), 0.1L);
    EXPECT_EQ(FormatNumber(12.5, FixedPattern::TwoDecimals, '.'), "12.50");
    EXPECT_EQ(FormatNumber(250.125, FixedPattern::TwoDecimals, ','), "250,13");
    EXPECT_EQ(FormatGeneral(1.5e-5, '.'), "1.5E-5");
    EXPECT_EQ(FormatGeneral(9.875, ','), "9,875");
    // The locale is process-wide, so it is reset here to keep the comma setting out of later tests
    // in the same binary.
    std::setlocale(LC_NUMERIC, "C");
}

TEST_P(BothSeparators, FormatNumberRoundsTheDecimalDigits) {
    const char s = GetParam();
    struct Case {
        long double value;
        FixedPattern pattern;
        const char* text;
    };
    using P = FixedPattern;
    const Case cases[] = {
        {250.125, P::TwoDecimals, "250.13"}, // halves away from zero on the decimal digits
        {-250.125, P::TwoDecimals, "-250.13"},
        {0.005, P::TwoDecimals, "0.01"}, // the double lies below 0.005; 18 digits round it up
        {1.005, P::TwoDecimals, "1.00"}, // the double is 1.00499999999999989...
        {2.675, P::TwoDecimals, "2.67"},
        {1.0049999999999999999L, P::TwoDecimals, "1.01"}, // 18 digits make it 1.005
        {0.004999, P::TwoDecimals, "0.00"},
        {-0.004, P::TwoDecimals, "0.00"}, // no minus on a value shown as zero
        {-0.0, P::FourDecimals, "0.0000"},
        {0, P::TwoDecimals, "0.00"},
        {999.995, P::TwoDecimals, "1000.00"}, // the carry runs through the integer part
        {9.99995, P::FourDecimals, "10.0000"},
        {9.99998, P::FourDecimals, "10.0000"},
        {10.00012, P::FourDecimals, "10.0001"},
        {100833.3333333, P::TwoDecimals, "100833.33"},
        {360.004, P::TwoDecimals, "360.00"},
        {1e-13, P::TwelveDecimals, "0.000000000000"},
        {5.000001e-13, P::TwelveDecimals, "0.000000000001"},
        {-1.5e-12, P::TwelveDecimals, "-0.000000000002"},
        {0.123456789012345, P::TwelveDecimals, "0.123456789012"},
        {123456789012345678.0L, P::TwoDecimals, "123456789012345678.00"}, // 18 digits
        {1e18L, P::TwoDecimals, "1E18"}, // 19 digits before the separator: general
        {-2.5e20L, P::TwoDecimals, "-2.5E20"},
    };
    for (const Case& c : cases) {
        // The value is cast to double for the failure message. The expected text is rewritten by
        // sep, so one table covers both separators.
        EXPECT_EQ(FormatNumber(c.value, c.pattern, s), sep(c.text, s))
            << "value " << static_cast<double>(c.value);
    }
}

TEST_P(BothSeparators, FormatGeneralIsShortestUpToFifteenDigits) {
    const char s = GetParam();
    struct Case {
        long double value;
        const char* text;
    };
    // FormatGeneral rounds to 15 significant digits and drops trailing zeros, so 0.1 + 0.2 shows
    // as 0.3. The cases bracket the switch to exponent form: 0.0001 and a 15-digit integer stay
    // plain, while 1.5e-5 and a 16-digit integer take the E form. The exponent has no plus sign
    // and no leading zeros.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100000.5, "100000.5"},
        {9.75, "9.75"},
        {-100, "-100"},
        {0.0001, "0.0001"},
        {0.00015, "0.00015"},
        {1.5e-5, "1.5E-5"},
        {-1.5e-5, "-1.5E-5"},
        {1e20, "1E20"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {99999.99999999999, "100000"},
        {1e300, "1E300"},
        {2.5e-300, "2.5E-300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, s), sep(c.text, s)) << "value " << (double)c.value;
}

TEST(FormatGeneral, NonFiniteValuesHaveFixedTexts) {
    EXPECT_EQ(FormatGeneral(INFINITY, '.'), "INF");
    EXPECT_EQ(FormatGeneral(-INFINITY, '.'), "-INF");
    EXPECT_EQ(FormatGeneral(NAN, ','), "NAN");
    // FormatNumber gives a non-finite value the same fixed text as FormatGeneral, with no decimal
    // digits added.
    EXPECT_EQ(FormatNumber(-INFINITY, FixedPattern::TwoDecimals, '.'), "-INF");
}

TEST_P(BothSeparators, FormattedTextsReadBack) {
    const char s = GetParam();
    for (long double v : {877.57L, -0.25L, 1.5e-5L, 1e20L, 123456.789L}) {
        // The general text must read back to exactly the same double.
        EXPECT_EQ(TextToNumber(FormatGeneral(v, s), s), static_cast<double>(v));
        const std::string fixed = FormatNumber(v, FixedPattern::FourDecimals, s);
        // The fixed text is only required to parse, not to round-trip. Four decimals turn 1.5e-5
        // into 0.0000, and 1e20 comes out in the E form that TextToNumber also accepts.
        EXPECT_NO_THROW(TextToNumber(fixed, s)) << fixed;
    }
}
