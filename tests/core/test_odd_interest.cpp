/*
 * Checks computeSchedule's rules for a first period of odd length against a table of expected
 * figures worked outside the engine. Each case's name is a space-separated key. inputsOf splits it
 * into a choice of loan and the words for a day count, an odd-interest rule and an odd-days basis,
 * so the name alone fixes the inputs. The main test compares the first row, the last row, the
 * totals and the sum of row interest. When closing interest is expected, it also checks row 0,
 * which is dated on the loan date and pays only that interest. The remaining tests cover published
 * level payments, a first period of exactly one period, checkSchedule's refusal of closing
 * interest on a short first period, and how closing interest enters the credit cost.
 */
#include "core/CreditCost.h"
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

using namespace pelmora;
using namespace std::chrono;

namespace {

struct OddCase {
    const char* name; // "LOAN RATE FIRST-PERIOD-DAYS DAY-COUNT ODD-INTEREST ODD-DAYS"
    // Amounts are in cents, so 121462 is 1,214.62. A closingInterest of 0 means the case expects
    // no row 0, because the test uses a nonzero value as its switch.
    Money regularPayment, closingInterest, firstPayment, firstInterest, firstBalance;
    Money lastPayment, totalInterest;
    int rows; // payments, row 0 not counted
};

// Worked by tests/core/odd_interest_reference.py (exact fractions, no engine code).
const OddCase kCases[] = {
    {"35000 15.25 25 periodic level period", 121462, 0, 121462, 35870, 3414408, 121453, 872623, 36},
    {"35000 15.25 25 periodic level 365", 121485, 0, 121485, 36558, 3415073, 121509, 873484, 36},
    {"35000 15.25 25 periodic level 360", 121503, 0, 121503, 37066, 3415563, 121501, 874106, 36},
    {"35000 15.25 25 periodic first period", 121758, 0, 113149, 35870, 3422721, 121739, 874660, 36},
    {"35000 15.25 25 periodic first 365", 121758, 0, 113837, 36558, 3422721, 121739, 875348, 36},
    {"35000 15.25 25 periodic last period", 121758, 0, 121758, 35870, 3414112, 108347, 869877, 36},
    {"35000 15.25 25 actual/365 level period", 121540, 0, 121540, 36558, 3415018, 121538, 875438,
     36},
    {"35000 15.25 25 30/360 level period", 121452, 0, 121452, 35583, 3414131, 121448, 872268, 36},
    {"35000 15.25 25 actual/360 level period", 121900, 0, 121900, 37066, 3415166, 121919, 888419,
     36},
    {"35000 15.25 25 actual/actual level period", 121514, 0, 121514, 36558, 3415044, 121517, 874507,
     36},
    {"35000 15.25 25 actual/365 first period", 121842, 0, 113068, 36558, 3423490, 121818, 877514,
     36},
    {"35000 15.25 55 periodic closing period", 121758, 37066, 121758, 44479, 3422721, 121739,
     920335, 36},
    {"35000 15.25 55 periodic closing 365", 121758, 36558, 121758, 44479, 3422721, 121739, 919827,
     36},
    {"35000 15.25 55 actual/360 closing period", 122179, 37066, 122179, 44479, 3422300, 122181,
     935512, 36},
    {"35000 15.25 55 periodic first period", 121758, 0, 158824, 81545, 3422721, 121739, 920335, 36},
    {"20000 6.5 45 periodic level period", 89309, 0, 89309, 15726, 1926417, 89315, 143422, 24},
    {"20000 6.5 45 periodic first period", 89093, 0, 93986, 15726, 1921740, 89077, 143109, 24},
    {"20000 6.5 45 periodic closing period", 89093, 4892, 89093, 10833, 1921740, 89077, 143108, 24},
    {"20000 6.5 45 actual/365 level period", 89301, 0, 89301, 16027, 1926726, 89295, 143218, 24},
    {"20000 6.5 45 actual/365 closing period", 89080, 4986, 89080, 11041, 1921961, 89074, 142900,
     24},
    {"25000 7.25 none actual/365 level period", 216571, 0, 216571, 15394, 2298823, 216569, 98850,
     12},
};

// The inputs a case's name describes.
ScheduleInputs inputsOf(const std::string& name) {
    // The FIRST-PERIOD-DAYS word only selects a date in the branches below. No day count is
    // computed from it.
    std::istringstream words(name);
    std::string loan, rate, days, dayCount, odd, oddDays;
    words >> loan >> rate >> days >> dayCount >> odd >> oddDays;
    ScheduleInputs in;
    in.paymentsPerYear = 12;
    if (loan == "35000") {
        in.loan = 3500000;
        // The rate is given as digits plus a count of decimals: {1525, 2} is 15.25 and {65, 1} is
        // 6.5.
        in.annualRate = DecimalRate{1525, 2};
        in.payments = 36;
        in.loanDate = parseIsoDate("2011-03-07");
        // 2011-03-07 to 2011-04-01 is 25 days, and to 2011-05-01 it is 55 days. Any word other
        // than "55" therefore picks the 25-day first period.
        in.firstPayment = parseIsoDate(days == "55" ? "2011-05-01" : "2011-04-01");
    } else if (loan == "20000") {
        in.loan = 2000000;
        in.annualRate = DecimalRate{65, 1};
        in.payments = 24;
        in.loanDate = parseIsoDate("2026-01-01");
        // 2026-01-01 to 2026-02-15 is 45 days, which matches the "45" in these names.
        in.firstPayment = parseIsoDate("2026-02-15");
    } else {
        in.loan = 2500000;
        in.annualRate = DecimalRate{725, 2};
        in.payments = 12;
        in.loanDate = parseIsoDate("2026-01-15");
    }
    // Each word must be one these parsers accept, because the returned optional is dereferenced
    // without a check.
    in.dayCount = *parseDayCount(dayCount);
    in.oddInterest = *parseOddInterest(odd);
    in.oddDays = *parseOddDays(oddDays);
    return in;
}

TEST(OddInterest, EveryRuleAgainstTheExactReference) {
    for (const OddCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ScheduleInputs in = inputsOf(c.name);
        const Schedule s = computeSchedule(in);
        const bool closing = c.closingInterest != 0;
        // A closing-interest case has one extra row, row 0, ahead of the numbered payments.
        // paymentsMade still counts only the payments.
        ASSERT_EQ(s.rows.size(), static_cast<std::size_t>(c.rows + (closing ? 1 : 0)));
        EXPECT_EQ(s.totals.regularPayment, c.regularPayment);
        // levelPayment on the same inputs must agree with the regular payment the full schedule
        // reports.
        EXPECT_EQ(levelPayment(in), c.regularPayment);
        EXPECT_EQ(s.totals.paymentsMade, c.rows);
        // With closing interest, payment 1 sits at index 1, behind row 0.
        const ScheduleRow& first = s.rows[closing ? 1 : 0];
        EXPECT_EQ(first.number, 1);
        EXPECT_EQ(first.payment, c.firstPayment);
        EXPECT_EQ(first.interest, c.firstInterest);
        EXPECT_EQ(first.balance, c.firstBalance);
        // These loans carry no fee, so principal is exactly payment minus interest.
        EXPECT_EQ(first.principal, first.payment - first.interest);
        EXPECT_EQ(s.rows.back().payment, c.lastPayment);
        EXPECT_EQ(s.rows.back().balance, 0);
        EXPECT_EQ(s.totals.totalInterest, c.totalInterest);
        // This sum includes row 0. Matching totalInterest shows that closing interest counts in
        // the total: the "55 periodic closing period" case and the "55 periodic first period" case
        // both total 920335.
        const Money interest =
            std::accumulate(s.rows.begin(), s.rows.end(), Money{0},
                            [](Money sum, const ScheduleRow& row) { return sum + row.interest; });
        EXPECT_EQ(interest, c.totalInterest);
        if (closing) {
            const ScheduleRow& zero = s.rows.front();
            EXPECT_EQ(zero.number, 0);
            EXPECT_EQ(zero.date, in.loanDate);
            EXPECT_EQ(zero.interest, c.closingInterest);
            EXPECT_EQ(zero.payment, c.closingInterest);
            EXPECT_EQ(zero.principal, 0);
            // Row 0 pays interest only, so the balance after it is still the full loan.
            EXPECT_EQ(zero.balance, in.loan);
        }
    }
}

TEST(OddInterest, PublishedRegularPayments) {
    ScheduleInputs in = inputsOf("35000 15.25 25 periodic level period");
    EXPECT_EQ(computeSchedule(in).totals.regularPayment, 121462); // 1,214.62
    // Switching the odd-days basis to 365 alone moves the level payment from 121462 to 121485.
    in.oddDays = OddDays::Days365;
    EXPECT_EQ(computeSchedule(in).totals.regularPayment, 121485); // 1,214.85
}

TEST(OddInterest, EqualPeriodsKeepThePlainPayment) {
    // A first payment exactly one period after the loan date: nothing is odd, every rule
    // gives the textbook annuity of 35,000 at 15.25 % over 36 months, 1,217.58.
    ScheduleInputs in = inputsOf("35000 15.25 25 periodic level period");
    // With the loan on 2011-03-01 and the first payment on 2011-04-01, the first period is one
    // whole month. Every rule then yields 121758 and no row 0, even under Closing.
    in.loanDate = parseIsoDate("2011-03-01");
    for (OddInterest rule :
         {OddInterest::Level, OddInterest::First, OddInterest::Closing, OddInterest::Last}) {
        in.oddInterest = rule;
        const Schedule s = computeSchedule(in);
        EXPECT_EQ(s.totals.regularPayment, 121758) << oddInterestName(rule);
        EXPECT_EQ(s.rows.front().number, 1) << oddInterestName(rule);
    }
}

TEST(OddInterest, ClosingRefusesAShortFirstPeriod) {
    // This case has 25 days to the first payment, less than one period. Closing interest is
    // therefore refused with exactly one problem, placed on the OddInterest field. The 55-day
    // closing cases above are accepted.
    ScheduleInputs in = inputsOf("35000 15.25 25 periodic closing period");
    const auto problems = checkSchedule(in);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, ScheduleField::OddInterest);
    EXPECT_NE(problems[0].message.find("at least one regular period"), std::string::npos)
        << problems[0].message;
}

TEST(OddInterest, ClosingInterestCountsAsAChargeAtTheStart) {
    // The interest paid on the loan date is a finance charge paid at once: the borrower
    // has 35,000 - 370.66 in hand. US rate worked apart (Appendix J, 1 + 25/30 unit
    // periods to the first payment, 35 payments of 1,217.58 and one of 1,217.39):
    // 15.2575837 %; leaving the charge out would give 14.539 %.
    const ScheduleInputs closing = inputsOf("35000 15.25 55 periodic closing period");
    const Schedule s = computeSchedule(closing);
    const CreditCost cost = creditCost(closing, s);
    // 37066 is the closing interest of this case's row 0 in kCases. It is taken off both the
    // amount received and the amount financed.
    EXPECT_EQ(cost.amountReceived, 3500000 - 37066);
    EXPECT_EQ(cost.amountFinanced, 3500000 - 37066);
    EXPECT_EQ(cost.financeCharge, s.totals.totalInterest);
    EXPECT_EQ(cost.totalCostOfCredit, s.totals.totalInterest);
    // The interest paid on the loan date is taken out of the total paid, since the borrower never
    // had that amount in hand.
    EXPECT_EQ(cost.totalAmountPayable, s.totals.totalPaid - 37066);
    // Both rates are optionals. ASSERT stops the test before the dereferences below if either is
    // empty.
    ASSERT_TRUE(cost.aprUs.rate && cost.aprEu.rate);
    EXPECT_NEAR(*cost.aprUs.rate, 0.152575837, 1e-8);
    EXPECT_GT(*cost.aprEu.rate, *cost.aprUs.rate); // compounded yearly, the EU rate is higher
}

} // namespace
