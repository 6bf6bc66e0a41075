#pragma once

#include "Schedule.h"

#include <array>
#include <chrono>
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
    ScheduleInputs inputs;
    Money upfrontFees = 0; // paid on the loan date, beside the schedule
};

enum class ComparisonRow {
    RegularPayment,
    Payments, // the payments made
    PayoffDate,
    TotalInterest,
    TotalPaid, // payments and extras, as the schedule's totals give it
    Fees,
    TotalCostOfCredit, // total interest and fees: all that is paid beyond the loan
};

inline constexpr std::array<ComparisonRow, 7> kComparisonRows{
    ComparisonRow::RegularPayment,   ComparisonRow::Payments,  ComparisonRow::PayoffDate,
    ComparisonRow::TotalInterest,    ComparisonRow::TotalPaid, ComparisonRow::Fees,
    ComparisonRow::TotalCostOfCredit};

enum class FigureKind { Money, Count, Date };

const char* comparisonRowTitle(ComparisonRow row);
FigureKind comparisonRowKind(ComparisonRow row);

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
    std::vector<OfferPoint> course;

    // The figure of a row as one integer: cents, a count, or days since 1970-01-01.
    long long value(ComparisonRow row) const;
};

struct Comparison {
    std::vector<OfferFigures> offers;
    // best[row][offer]: the offer holds the lowest figure of the row (ties all marked).
    std::array<std::vector<bool>, kComparisonRows.size()> best;

    // The offer's figure minus the first offer's (cents, payments, or days).
    long long differenceFromFirst(std::size_t offer, ComparisonRow row) const;
};

inline constexpr std::size_t kMostOffers = 4;

// The figures of each offer from its schedule (computed here); throws ScheduleError
// naming nothing but the offer's own problem, prefixed with its name.
Comparison compareOffers(std::span<const Offer> offers);

// The figures of one offer from a schedule already computed for its inputs.
OfferFigures offerFigures(const Offer& offer, const Schedule& schedule);

// A row's figure in the fixed machine form: "1234.56", "360", "2057-01-31".
std::string comparisonCellText(const OfferFigures& figures, ComparisonRow row);
// A difference in the same form with its sign: "+12.34", "-3", "+0.00", "+365" (days).
std::string comparisonDifferenceText(const Comparison& comparison, std::size_t offer,
                                     ComparisonRow row);

// The comparison as CSV (RFC 4180, CRLF, full stops): a header row "Figure", the offers'
// names and "<name> - <first name>" for each offer after the first; then one row a figure.
std::string comparisonCsv(const Comparison& comparison, std::span<const Offer> offers);

} // namespace pelmora
