#include "core/Comparison.h"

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
    o.upfrontFees = fees;
    return o;
}

// Three offers for the same 250,000: a 30-year loan at 6.5 %, a 25-year loan at 6.25 %
// with fees, and a 30-year loan at 6.125 % with larger fees and an extra payment.
std::vector<Offer> threeOffers() {
    std::vector<Offer> offers{offer("Bank A", 25000000, "6.5", 360, 0),
                              offer("Bank B", 25000000, "6.25", 300, 150000),
                              offer("Bank C", 25000000, "6.125", 360, 400000)};
    offers[2].inputs.extra = RecurringExtra{10000, 13, 120};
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
        EXPECT_EQ(figures.fees, offers[i].upfrontFees);
        EXPECT_EQ(figures.totalCostOfCredit, own.totals.totalInterest + offers[i].upfrontFees);
        // The course: the loan on its date, then each row's balance; the cost so far is
        // what was paid minus the principal repaid, fees included.
        ASSERT_EQ(figures.course.size(), own.rows.size() + 1);
        EXPECT_EQ(figures.course.front().balance, offers[i].inputs.loan);
        EXPECT_EQ(figures.course.front().costSoFar, offers[i].upfrontFees);
        Money paid = offers[i].upfrontFees, repaid = 0;
        for (std::size_t k = 0; k < own.rows.size(); ++k) {
            paid += own.rows[k].totalPaid();
            repaid += own.rows[k].principal + own.rows[k].extra;
            EXPECT_EQ(figures.course[k + 1].balance, own.rows[k].balance);
            EXPECT_EQ(figures.course[k + 1].costSoFar, paid - repaid) << "payment " << k + 1;
        }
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
}

TEST(Comparison, CsvHasOneRowAFigureAndDifferenceColumns) {
    const std::vector<Offer> offers = threeOffers();
    const std::string csv = comparisonCsv(compareOffers(offers), offers);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Figure,Bank A,Bank B,Bank C,Bank B - Bank A,Bank C - Bank A");
    EXPECT_NE(csv.find("\r\nFees,0.00,1500.00,4000.00,+1500.00,+4000.00\r\n"), std::string::npos)
        << csv;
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
