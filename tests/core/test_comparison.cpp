#include "core/Comparison.h"
#include "core/CreditCost.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

Offer offer(const char* name, Money loan, const char* rate, int payments, Money fees) {
    Offer o;
    o.name = name;
    o.inputs.loan = loan;
    o.inputs.annualRate = parseDecimalRate(rate);
    o.inputs.payments = payments;
    o.inputs.loanDate = parseIsoDate("2027-01-31");
    if (fees != 0)
        o.inputs.fees = {fees};
    return o;
}

// Three offers for the same 250,000: a 30-year loan at 6.5 %, a 25-year loan at 6.25 %
// with fees, and a 30-year loan at 6.125 % with larger fees and an extra payment.
// Bank C also has a financed fee and a periodic fee.
std::vector<Offer> threeOffers() {
    std::vector<Offer> offers{offer("Bank A", 25000000, "6.5", 360, 0),
                              offer("Bank B", 25000000, "6.25", 300, 150000),
                              offer("Bank C", 25000000, "6.125", 360, 400000)};
    offers[2].inputs.extra = RecurringExtra{10000, 13, 120};
    offers[2].inputs.financedFee = 99900;
    offers[2].inputs.periodicFee = 500;
    return offers;
}

TEST(Comparison, FiguresComeFromEachOffersOwnSchedule) {
    const std::vector<Offer> offers = threeOffers();
    const Comparison comparison = compareOffers(offers);
    ASSERT_EQ(comparison.offers.size(), 3u);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        SCOPED_TRACE(offers[i].name);
        const Schedule own = computeSchedule(offers[i].inputs);
        const OfferFigures& figures = comparison.offers[i];
        EXPECT_EQ(figures.regularPayment, own.totals.regularPayment);
        EXPECT_EQ(figures.payments, own.totals.paymentsMade);
        EXPECT_EQ(figures.payoffDate, own.totals.payoffDate);
        EXPECT_EQ(figures.totalInterest, own.totals.totalInterest);
        EXPECT_EQ(figures.totalPaid, own.totals.totalPaid);
        EXPECT_EQ(figures.fees, own.totals.feesPaid);
        const CreditCost cost = creditCost(offers[i].inputs, own);
        EXPECT_EQ(figures.totalCostOfCredit, cost.totalCostOfCredit);
        ASSERT_TRUE(figures.aprEu && figures.aprUs);
        EXPECT_EQ(comparisonCellText(figures, ComparisonRow::AprEu),
                  aprEuJsonText(*cost.aprEu.rate));
        EXPECT_EQ(comparisonCellText(figures, ComparisonRow::AprUs), aprUsText(*cost.aprUs.rate));
        // The course: the loan on its date, then each row's balance; the cost so far is
        // what was paid minus the loan's principal repaid: the fees of the loan date (the
        // financed one is repaid with the principal, yet not received), then interest and
        // periodic fees.
        Money paid = 0;
        for (const Money fee : offers[i].inputs.fees)
            paid += fee;
        Money repaid = -offers[i].inputs.financedFee;
        ASSERT_EQ(figures.course.size(), own.rows.size() + 1);
        EXPECT_EQ(figures.course.front().balance, offers[i].inputs.loan);
        EXPECT_EQ(figures.course.front().costSoFar, paid - repaid);
        for (std::size_t k = 0; k < own.rows.size(); ++k) {
            paid += own.rows[k].totalPaid() + own.rows[k].fee;
            repaid += own.rows[k].principal + own.rows[k].extra;
            EXPECT_EQ(figures.course[k + 1].balance, own.rows[k].balance);
            EXPECT_EQ(figures.course[k + 1].costSoFar, paid - repaid) << "payment " << k + 1;
        }
        EXPECT_EQ(figures.course.back().costSoFar, own.totals.totalInterest + own.totals.feesPaid);
    }
}

TEST(Comparison, MarksTheLowestOfEachRowAndDiffersFromTheFirst) {
    const std::vector<Offer> offers = threeOffers();
    const Comparison comparison = compareOffers(offers);
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        const ComparisonRow row = kComparisonRows[r];
        SCOPED_TRACE(comparisonRowTitle(row));
        long long lowest = comparison.offers[0].value(row);
        for (const OfferFigures& figures : comparison.offers)
            lowest = std::min(lowest, figures.value(row));
        for (std::size_t i = 0; i < offers.size(); ++i) {
            EXPECT_EQ(comparison.best[r][i], comparison.offers[i].value(row) == lowest);
            EXPECT_EQ(comparison.differenceFromFirst(i, row),
                      comparison.offers[i].value(row) - comparison.offers[0].value(row));
        }
    }
    // Bank A has no fees; A and nobody else is best there. Bank B is paid off first.
    EXPECT_EQ(comparison.best[5], (std::vector<bool>{true, false, false}));
    EXPECT_EQ(comparison.best[2], (std::vector<bool>{false, true, false}));
    EXPECT_EQ(comparisonDifferenceText(comparison, 1, ComparisonRow::Fees), "+1500.00");
    EXPECT_EQ(comparisonDifferenceText(comparison, 1, ComparisonRow::Payments), "-60");
    // Without fees the EU figure is (1 + 0.065/12)^12 - 1 = 6.6972 %, the US figure the
    // nominal rate; the other banks' fees lift theirs above their nominal rates.
    EXPECT_EQ(comparisonCellText(comparison.offers[0], ComparisonRow::AprEu), "6.70");
    EXPECT_EQ(comparisonCellText(comparison.offers[0], ComparisonRow::AprUs), "6.500");
    for (const ComparisonRow row : {ComparisonRow::AprEu, ComparisonRow::AprUs}) {
        const std::size_t r = static_cast<std::size_t>(row);
        const long long b = comparison.offers[1].value(row), c = comparison.offers[2].value(row);
        EXPECT_EQ(comparison.best[r], (std::vector<bool>{false, b <= c, c <= b}));
    }
}

TEST(Comparison, APercentFiguresDifferenceIsInPointsOfItsLastDecimal) {
    std::vector<Offer> offers{offer("Plain", 1000000, "5", 12, 0),
                              offer("Fees", 1000000, "5", 12, 20000)};
    const Comparison comparison = compareOffers(offers);
    const auto eu = [&](std::size_t i) {
        return comparisonCellText(comparison.offers[i], ComparisonRow::AprEu);
    };
    // Both figures from apr_reference.py's no-fee rule and the solver's shown text; the
    // difference is theirs, digit for digit.
    EXPECT_EQ(eu(0), "5.12");
    const long long units = comparison.offers[1].value(ComparisonRow::AprEu) - 512;
    EXPECT_EQ(comparisonDifferenceText(comparison, 1, ComparisonRow::AprEu),
              "+" + comparisonValueText(units, ComparisonRow::AprEu));
    EXPECT_EQ(comparisonValueText(-5, ComparisonRow::AprUs), "-0.005");
    EXPECT_EQ(comparisonValueText(1234, ComparisonRow::AprEu), "12.34");
}

TEST(Comparison, AnOfferWithoutARateIsNeverBest) {
    // Fees that take the whole loan: the borrower receives nothing, so no rate discounts
    // the flows to zero.
    std::vector<Offer> offers{offer("All fees", 100000, "5", 12, 100000),
                              offer("Plain", 100000, "5", 12, 0)};
    const Comparison comparison = compareOffers(offers);
    EXPECT_FALSE(comparison.offers[0].has(ComparisonRow::AprEu));
    EXPECT_EQ(comparisonCellText(comparison.offers[0], ComparisonRow::AprEu), "");
    EXPECT_EQ(comparisonDifferenceText(comparison, 1, ComparisonRow::AprUs), "");
    const std::size_t r = static_cast<std::size_t>(ComparisonRow::AprUs);
    EXPECT_EQ(comparison.best[r], (std::vector<bool>{false, true}));
}

TEST(Comparison, CsvHasOneRowAFigureAndDifferenceColumns) {
    const std::vector<Offer> offers = threeOffers();
    const std::string csv = comparisonCsv(compareOffers(offers), offers);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Figure,Bank A,Bank B,Bank C,Bank B - Bank A,Bank C - Bank A");
    // Bank C's fees: 4,000 upfront, 999 financed and 5.00 with each of its 331 payments.
    EXPECT_NE(csv.find("\r\nFees,0.00,1500.00,6654.00,+1500.00,+6654.00\r\n"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\nAPR (EU),6.70,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nNumber of payments,360,300,"), std::string::npos) << csv;
}

TEST(Comparison, AnOffersProblemNamesTheOffer) {
    std::vector<Offer> offers = threeOffers();
    offers[1].inputs.payments = 0;
    try {
        compareOffers(offers);
        FAIL();
    } catch (const ScheduleError& error) {
        EXPECT_STREQ(error.what(), "Bank B: The number of payments must be at least 1");
    }
}

} // namespace
