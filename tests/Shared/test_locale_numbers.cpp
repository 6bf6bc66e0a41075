// Number texts as people write them in four locales: what each text reads as (the exact
// decimal handed to the engine) or that it is refused, and amounts written back grouped.
#include "Shared/LocaleNumbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

QLocale named(const char* name) {
    return QString::fromLatin1(name) == QLatin1String("C") ? QLocale::c()
                                                           : QLocale(QString::fromLatin1(name));
}

constexpr char16_t kNarrow = u'\u202F'; // French groups: narrow no-break space
constexpr char16_t kNoBreak = u'\u00A0';

QString withFrenchSpace(const char* text, char16_t space) {
    QString result = QString::fromUtf8(text);
    result.replace(QLatin1Char('_'), QChar(space));
    return result;
}

struct Row {
    const char* locale;
    QString text;
    NumberKind kind;
    const char* reads; // the exact decimal; nullptr: refused
};

} // namespace

TEST(LocaleNumbers, ReadsWhatTheLocaleWritesAndRefusesTheRest) {
    const auto A = NumberKind::Amount, R = NumberKind::Rate, N = NumberKind::Count;
    const Row rows[] = {
        // C: a full stop before decimals, commas grouping in threes.
        {"C", "250000", A, "250000"},
        {"C", "250,000", A, "250000"},
        {"C", " 1,234,567.891 ", A, "1234567.891"},
        {"C", "-12.5", A, "-12.5"},
        {"C", ".5", R, "0.5"},
        {"C", "250.", A, "250"},
        {"C", "250,5", A, nullptr},   // neither 250.5 nor 2505
        {"C", "25,00", A, nullptr},   // a group of two
        {"C", "1.2.3", A, nullptr},   // two decimal separators
        {"C", "250 000", A, nullptr}, // C does not group with blanks
        {"C", "", A, nullptr},
        {"C", ".", A, nullptr},
        {"C", "1e5", A, nullptr},
        {"C", "12-", A, nullptr},
        // English (United States): as C; "250.000" is 250 with three decimals.
        {"en_US", "250,000", A, "250000"},
        {"en_US", "250,000.50", A, "250000.50"},
        {"en_US", "250.000", A, "250.000"},
        {"en_US", "5,000", A, "5000"},
        {"en_US", "250,5", A, nullptr},
        {"en_US", "2,50,000", A, nullptr}, // Indian groups are not American ones
        {"en_US", "1,000.5.5", A, nullptr},
        {"en_US", "250,000.5,0", A, nullptr}, // no groups among the decimals
        {"en_US", "1,200", N, "1200"},
        {"en_US", "12.5", N, nullptr},
        {"en_US", "+12", N, nullptr},
        {"en_US", "6.25", R, "6.25"},
        // German: a comma before decimals, full stops grouping.
        {"de_DE", "250.000", A, "250000"},
        {"de_DE", "250.000,50", A, "250000.50"},
        {"de_DE", "250,5", A, "250.5"},
        {"de_DE", "250,000", A, "250.000"},
        {"de_DE", "250.5", A, nullptr},
        {"de_DE", "1.234,5,6", A, nullptr},
        {"de_DE", "250,000.50", A, nullptr}, // English writing in a German field
        {"de_DE", "6,25", R, "6.25"},
        {"de_DE", "1.200", N, "1200"},
        // French: a comma before decimals, a narrow no-break space grouping; a plain or a
        // no-break space typed in its place groups as well.
        {"fr_FR", withFrenchSpace("250_000", kNarrow), A, "250000"},
        {"fr_FR", withFrenchSpace("250_000,50", kNoBreak), A, "250000.50"},
        {"fr_FR", "250 000,50", A, "250000.50"},
        {"fr_FR", withFrenchSpace("1_234_567,89", kNarrow), A, "1234567.89"},
        {"fr_FR", "250,5", A, "250.5"},
        {"fr_FR", "250.000", A, nullptr},
        {"fr_FR", "250 00", A, nullptr},
        {"fr_FR", "2 50 000", A, nullptr},
        {"fr_FR", "12,5", N, nullptr},
    };
    for (const Row& row : rows) {
        const LocaleReading reading = readLocaleNumber(row.text, row.kind, named(row.locale));
        const std::string label = std::string(row.locale) + " '" + row.text.toStdString() + "'";
        if (row.reads) {
            EXPECT_TRUE(reading.ok()) << label << ": " << reading.problem.toStdString();
            EXPECT_EQ(reading.decimal, row.reads) << label;
        } else {
            EXPECT_FALSE(reading.ok()) << label << " read as " << reading.decimal;
            EXPECT_EQ(reading.decimal, "") << label;
        }
    }
}

// A refused text's message names the text and shows how this locale writes such a number.
TEST(LocaleNumbers, RefusalSaysHowToWriteIt) {
    const struct {
        const char* locale;
        const char* text;
        NumberKind kind;
        QString message;
    } rows[] = {
        {"en_US", "250,5", NumberKind::Amount,
         "'250,5' does not read as an amount: write it as 1,234,567.89 or 1234567.89"},
        {"de_DE", "250.5", NumberKind::Amount,
         "'250.5' does not read as an amount: write it as 1.234.567,89 or 1234567,89"},
        {"fr_FR", "250.5", NumberKind::Amount,
         withFrenchSpace("'250.5' does not read as an amount: write it as 1_234_567,89 or "
                         "1234567,89",
                         kNarrow)},
        {"de_DE", "6.5", NumberKind::Rate, "'6.5' does not read as a rate: write it as 6,25"},
        {"C", "12.5", NumberKind::Count,
         "'12.5' does not read as a whole number: write it as 360 or 1,200"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(readLocaleNumber(QString::fromUtf8(row.text), row.kind, named(row.locale))
                      .problem.toStdString(),
                  row.message.toStdString())
            << row.locale << " " << row.text;
}

TEST(LocaleNumbers, AmountsWrittenGroupedToTheCent) {
    const struct {
        const char* locale;
        pelmora::Money cents;
        QString text;
    } rows[] = {
        {"C", 123456789, "1,234,567.89"},
        {"en_US", 123456789, "1,234,567.89"},
        {"de_DE", 123456789, "1.234.567,89"},
        {"fr_FR", 123456789, withFrenchSpace("1_234_567,89", kNarrow)},
        {"en_US", 0, "0.00"},
        {"en_US", -5, "-0.05"},
        {"de_DE", 100000, "1.000,00"},
        // Beyond a double's 2^53: every cent kept.
        {"en_US", INT64_MAX, "92,233,720,368,547,758.07"},
        {"en_US", INT64_MIN, "-92,233,720,368,547,758.08"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(formatLocaleMoney(row.cents, named(row.locale)).toStdString(),
                  row.text.toStdString())
            << row.locale << " " << row.cents;
    EXPECT_EQ(formatLocaleCount(36500, named("de_DE")).toStdString(), "36.500");
    EXPECT_EQ(formatLocaleDecimal("-6.125", named("de_DE")).toStdString(), "-6,125");
}
