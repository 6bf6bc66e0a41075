#pragma once

#include "Schedule.h"

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pelmora {

// Offers side by side: each offer's schedule reduced to the figures a borrower weighs,
// the best of each figure, each offer's difference from the first, and the course of its
// balance and of its cost over time for the charts. The figures are read off each
// offer's own schedule; nothing here computes interest.

struct Offer {
    std::string name;
    ScheduleInputs inputs; // its fees among them
};

// The rows, each a figure of the schedule's totals (the key of --schedule's JSON totals
// after it).
enum class ComparisonRow {
    RegularPayment, // regular_payment
    Payments,       // payments_made
    PayoffDate,     // payoff_date
    TotalInterest,  // total_interest
    TotalPaid,      // total_paid: payments and extras
    Fees,           // fees_paid: upfront, financed and periodic
    // total_cost_of_credit: what the contract costs beyond the amount received, extras
    // left out, as the law defines it for the APRs
    TotalCostOfCredit,
    AprEu, // apr_eu, to two decimals
    AprUs, // apr_us, to three decimals
};

inline constexpr std::array<ComparisonRow, 9> kComparisonRows{
    ComparisonRow::RegularPayment,    ComparisonRow::Payments,  ComparisonRow::PayoffDate,
    ComparisonRow::TotalInterest,     ComparisonRow::TotalPaid, ComparisonRow::Fees,
    ComparisonRow::TotalCostOfCredit, ComparisonRow::AprEu,     ComparisonRow::AprUs};

// Percent: a rate in units of its last shown decimal (518 for 5.18 % with two decimals).
enum class FigureKind { Money, Count, Date, Percent };

const char* comparisonRowTitle(ComparisonRow row);
FigureKind comparisonRowKind(ComparisonRow row);
// The decimals a Percent row is shown with; 0 for the other rows.
int comparisonRowDecimals(ComparisonRow row);

// One point of an offer's course: after the payment of that date (the first point is
// the loan date, before any payment).
struct OfferPoint {
    std::chrono::year_month_day date;
    Money balance = 0;
    Money costSoFar = 0; // everything paid so far minus principal repaid: interest and fees
};

struct OfferFigures {
    Money regularPayment = 0;
    int payments = 0;
    std::chrono::year_month_day payoffDate;
    Money totalInterest = 0;
    Money totalPaid = 0;
    Money fees = 0;
    Money totalCostOfCredit = 0;
    // The APRs as shown, in hundredths (EU) and thousandths (US) of a percent; none where
    // the credit has no rate (fees that take the whole loan).
    std::optional<long long> aprEu;
    std::optional<long long> aprUs;
    std::vector<OfferPoint> course;

    // Whether the row has a figure: every row but an APR without a rate.
    bool has(ComparisonRow row) const;
    // The figure of a row as one integer: cents, a count, days since 1970-01-01, or the
    // rate in units of its last decimal; 0 where there is none.
    long long value(ComparisonRow row) const;
};

struct Comparison {
    std::vector<OfferFigures> offers;
    // best[row][offer]: the offer holds the lowest figure of the row (ties all marked);
    // an offer without a figure is never best.
    std::array<std::vector<bool>, kComparisonRows.size()> best;

    // Whether both the offer and the first have a figure in the row.
    bool hasDifference(std::size_t offer, ComparisonRow row) const;
    // The offer's figure minus the first offer's (cents, payments, days, or units of the
    // rate's last decimal).
    long long differenceFromFirst(std::size_t offer, ComparisonRow row) const;
};

inline constexpr std::size_t kMostOffers = 4;

// The figures of each offer from its schedule (computed here); throws ScheduleError
// naming nothing but the offer's own problem, prefixed with its name.
Comparison compareOffers(std::span<const Offer> offers);

// The figures of one offer from a schedule already computed for its inputs.
OfferFigures offerFigures(const Offer& offer, const Schedule& schedule);

// A row's figure in the fixed machine form: "1234.56", "360", "2057-01-31", "5.18" (a
// rate in percent); "" where there is none.
std::string comparisonCellText(const OfferFigures& figures, ComparisonRow row);
// The same of a value of the row's kind (a figure or a difference), without a sign.
std::string comparisonValueText(long long value, ComparisonRow row);
// A difference in the same form with its sign: "+12.34", "-3", "+0.00", "+365" (days),
// "-0.125" (percentage points); "" where either figure is missing.
std::string comparisonDifferenceText(const Comparison& comparison, std::size_t offer,
                                     ComparisonRow row);

// The comparison as CSV (RFC 4180, CRLF, full stops): a header row "Figure", the offers'
// names and "<name> - <first name>" for each offer after the first; then one row a figure.
std::string comparisonCsv(const Comparison& comparison, std::span<const Offer> offers);

} // namespace pelmora
