/*
 * Tests the table-axis helpers. For each compute mode, axesFor gives the output field, the
 * captions and the centre fields, and varxItems and varyItems give the increment lists offered
 * along each axis. The increment lists must follow the decimal separator and parse back with
 * TextToNumber. headingTexts builds five headings that step from a base value by an increment, and
 * it rejects text that does not parse.
 */
#include "CoreTestSupport.h"

#include "core/Axes.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::testing;

using Texts = std::vector<std::string>;

// Rate-based X axes offer the 8 rate increments and payment-based X axes offer the 9 payment
// increments. Every Y axis has 9 items, starting at 100 for loans and at 10 for payments.
TEST(Axes, ModesNameTheirFieldsCaptionsAndLists) {
    struct Case {
        ComputeMode mode;
        LoanField output;
        const char* corner;
        const char* varx;
        const char* vary;
        LoanField x, y;
        std::size_t varxCount;
        const char* varyFirst;
    };
    const Case cases[] = {
        {ComputeMode::Payment, LoanField::pmt, "Loan\\Rate", "Interest Rates Increment",
         "Loan Increment", LoanField::rat, LoanField::loan, 8, "100"},
        {ComputeMode::Loan, LoanField::loan, "Payments\\Rate", "Interest Rates Increment",
         "Payments Increment", LoanField::rat, LoanField::pmt, 8, "10"},
        {ComputeMode::Period, LoanField::per, "Loan\\Payments", "Payments Increment",
         "Loan Increment", LoanField::pmt, LoanField::loan, 9, "100"},
        {ComputeMode::Rates, LoanField::rat, "Loan\\Payments", "Payments Increment",
         "Loan Increment", LoanField::pmt, LoanField::loan, 9, "100"},
    };
    for (const Case& c : cases) {
        const ModeAxes& a = axesFor(c.mode);
        // The mode is streamed as an int so that a failing expectation names its case.
        const int m = static_cast<int>(c.mode);
        EXPECT_EQ(a.outputField, c.output) << m;
        EXPECT_STREQ(a.corner, c.corner) << m;
        EXPECT_STREQ(a.varxCaption, c.varx) << m;
        EXPECT_STREQ(a.varyCaption, c.vary) << m;
        EXPECT_EQ(a.xCentre, c.x) << m;
        EXPECT_EQ(a.yCentre, c.y) << m;
        EXPECT_EQ(varxItems(c.mode, '.').size(), c.varxCount) << m;
        EXPECT_EQ(varyItems(c.mode, '.').size(), 9u) << m;
        EXPECT_EQ(varyItems(c.mode, '.').front(), c.varyFirst) << m;
    }
}

TEST(Axes, IncrementListsFollowTheSeparatorAndReadBack) {
    EXPECT_EQ(RateIncrements('.'),
              (Texts{"0.125", "0.25", "0.375", "0.5", "0.625", "0.75", "0.875", "1"}));
    EXPECT_EQ(RateIncrements(','),
              (Texts{"0,125", "0,25", "0,375", "0,5", "0,625", "0,75", "0,875", "1"}));
    EXPECT_EQ(LoanIncrements(','),
              (Texts{"100", "250", "500", "1000", "2000", "2500", "3000", "4000", "5000"}));
    EXPECT_EQ(PaymentIncrements('.'),
              (Texts{"10", "25", "50", "75", "100", "125", "150", "175", "200"}));
    // Each rate text must read back with the same separator it was written with.
    for (char s : {'.', ','})
        for (const std::string& text : RateIncrements(s))
            EXPECT_NO_THROW(TextToNumber(text, s)) << text;
}

// Headings run from two increments below the base to two above: base 10 by 0.125 gives 9.75,
// 9.875, 10, 10.125 and 10.25. Trailing zeros drop (100000.50 becomes 100000.5), values may go
// negative, and at 1e20 a step of 1 leaves every heading as 1E20.
TEST(Axes, HeadingsAroundTheFieldValue) {
    struct Case {
        const char* base;
        const char* increment;
        char separator;
        std::array<std::string, 5> headings;
    };
    const Case cases[] = {
        {"10", "0.125", '.', {"9.75", "9.875", "10", "10.125", "10.25"}},
        {"10", "0,125", ',', {"9,75", "9,875", "10", "10,125", "10,25"}},
        {"100000.50", "100", '.', {"99800.5", "99900.5", "100000.5", "100100.5", "100200.5"}},
        {"100", "100", '.', {"-100", "0", "100", "200", "300"}},
        {"0.1", "0.1", '.', {"-0.1", "0", "0.1", "0.2", "0.3"}}, // extended keeps them clean
        {"877.57", "10", '.', {"857.57", "867.57", "877.57", "887.57", "897.57"}},
        {"1e20", "1", '.', {"1E20", "1E20", "1E20", "1E20", "1E20"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headingTexts(c.base, c.increment, c.separator), c.headings)
            << c.base << " by " << c.increment;
}

// Each failure message quotes the rejected text, and an increment written with a dot is refused
// when the separator is a comma.
TEST(Axes, HeadingsRefuseABadBaseOrIncrement) {
    EXPECT_EQ(errorOf([] { headingTexts("", "100", '.'); }),
              "'' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { headingTexts("100", "qwe", '.'); }),
              "'qwe' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { headingTexts("10", "0.125", ','); }),
              "'0.125' is not a valid floating point value");
}
