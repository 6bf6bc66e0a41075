#include "Comparison.h"

#include "ScheduleCsv.h"

#include <algorithm>
#include <limits>

namespace pelmora {

using namespace std::chrono;

const char* comparisonRowTitle(ComparisonRow row) {
    switch (row) {
    case ComparisonRow::RegularPayment:
        return "Regular payment";
    case ComparisonRow::Payments:
        return "Number of payments";
    case ComparisonRow::PayoffDate:
        return "Payoff date";
    case ComparisonRow::TotalInterest:
        return "Total interest";
    case ComparisonRow::TotalPaid:
        return "Total paid";
    case ComparisonRow::Fees:
        return "Fees";
    case ComparisonRow::TotalCostOfCredit:
        return "Total cost of credit";
    }
    return "";
}

FigureKind comparisonRowKind(ComparisonRow row) {
    switch (row) {
    case ComparisonRow::Payments:
        return FigureKind::Count;
    case ComparisonRow::PayoffDate:
        return FigureKind::Date;
    default:
        return FigureKind::Money;
    }
}

long long OfferFigures::value(ComparisonRow row) const {
    switch (row) {
    case ComparisonRow::RegularPayment:
        return regularPayment;
    case ComparisonRow::Payments:
        return payments;
    case ComparisonRow::PayoffDate:
        return sys_days(payoffDate).time_since_epoch().count();
    case ComparisonRow::TotalInterest:
        return totalInterest;
    case ComparisonRow::TotalPaid:
        return totalPaid;
    case ComparisonRow::Fees:
        return fees;
    case ComparisonRow::TotalCostOfCredit:
        return totalCostOfCredit;
    }
    return 0;
}

long long Comparison::differenceFromFirst(std::size_t offer, ComparisonRow row) const {
    return offers.at(offer).value(row) - offers.front().value(row);
}

OfferFigures offerFigures(const Offer& offer, const Schedule& schedule) {
    const ScheduleTotals& totals = schedule.totals;
    OfferFigures figures;
    figures.regularPayment = totals.regularPayment;
    figures.payments = totals.paymentsMade;
    figures.payoffDate = totals.payoffDate;
    figures.totalInterest = totals.totalInterest;
    figures.totalPaid = totals.totalPaid;
    figures.fees = offer.upfrontFees;
    figures.totalCostOfCredit = totals.totalInterest + offer.upfrontFees;
    // The upfront fees are a cost from the loan date on; each payment then adds its
    // interest, the only part of it that does not repay principal.
    figures.course.reserve(schedule.rows.size() + 1);
    figures.course.push_back({offer.inputs.loanDate, offer.inputs.loan, offer.upfrontFees});
    for (const ScheduleRow& row : schedule.rows)
        figures.course.push_back({row.date, row.balance, row.interestSoFar + offer.upfrontFees});
    return figures;
}

Comparison compareOffers(std::span<const Offer> offers) {
    Comparison comparison;
    for (const Offer& offer : offers) {
        try {
            comparison.offers.push_back(offerFigures(offer, computeSchedule(offer.inputs)));
        } catch (const ScheduleError& error) {
            throw ScheduleError(error.field(), error.index(), offer.name + ": " + error.what());
        }
    }
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        long long lowest = std::numeric_limits<long long>::max();
        for (const OfferFigures& figures : comparison.offers)
            lowest = std::min(lowest, figures.value(kComparisonRows[r]));
        for (const OfferFigures& figures : comparison.offers)
            comparison.best[r].push_back(figures.value(kComparisonRows[r]) == lowest);
    }
    return comparison;
}

std::string comparisonCellText(const OfferFigures& figures, ComparisonRow row) {
    switch (comparisonRowKind(row)) {
    case FigureKind::Money:
        return formatMoney(figures.value(row));
    case FigureKind::Count:
        return std::to_string(figures.value(row));
    case FigureKind::Date:
        return formatIsoDate(figures.payoffDate);
    }
    return {};
}

std::string comparisonDifferenceText(const Comparison& comparison, std::size_t offer,
                                     ComparisonRow row) {
    const long long difference = comparison.differenceFromFirst(offer, row);
    const std::string text = comparisonRowKind(row) == FigureKind::Money
                                 ? formatMoney(difference)
                                 : std::to_string(difference);
    return difference < 0 ? text : "+" + text;
}

std::string comparisonCsv(const Comparison& comparison, std::span<const Offer> offers) {
    std::string csv = "Figure";
    for (const Offer& offer : offers)
        csv += "," + csvField(offer.name);
    for (std::size_t i = 1; i < offers.size(); ++i)
        csv += "," + csvField(offers[i].name + " - " + offers[0].name);
    csv += "\r\n";
    for (ComparisonRow row : kComparisonRows) {
        csv += csvField(comparisonRowTitle(row));
        if (comparisonRowKind(row) == FigureKind::Date)
            csv += " (difference in days)";
        for (const OfferFigures& figures : comparison.offers)
            csv += "," + comparisonCellText(figures, row);
        for (std::size_t i = 1; i < comparison.offers.size(); ++i)
            csv += "," + comparisonDifferenceText(comparison, i, row);
        csv += "\r\n";
    }
    return csv;
}

} // namespace pelmora
