/*
 * Turns each offer's schedule and credit cost into a set of figures, marks the lowest figure in
 * each row as best, and writes the figures and their differences from the first offer as text or
 * CSV. Every figure is a long long: cents, a count, days since the epoch, or an APR in units of
 * its last shown decimal. This lets one comparison and one subtraction serve every row. best[r]
 * holds one flag per offer, in offer order.
 */
#include "Comparison.h"

#include "CreditCost.h"
#include "MoneySums.h"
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
    case ComparisonRow::AprEu:
        return "APR (EU)";
    case ComparisonRow::AprUs:
        return "APR (US)";
    }
    // Reached only for a value that no case names.
    return "";
}

FigureKind comparisonRowKind(ComparisonRow row) {
    switch (row) {
    case ComparisonRow::Payments:
        return FigureKind::Count;
    case ComparisonRow::PayoffDate:
        return FigureKind::Date;
    case ComparisonRow::AprEu:
    case ComparisonRow::AprUs:
        return FigureKind::Percent;
    default:
        return FigureKind::Money;
    }
}

int comparisonRowDecimals(ComparisonRow row) {
    // The EU APR is compared and shown to 2 decimals and the US APR to 3; the other rows use no
    // decimal places.
    return row == ComparisonRow::AprEu ? 2 : row == ComparisonRow::AprUs ? 3 : 0;
}

bool OfferFigures::has(ComparisonRow row) const {
    switch (row) {
    case ComparisonRow::AprEu:
        return aprEu.has_value();
    case ComparisonRow::AprUs:
        return aprUs.has_value();
    default:
        return true;
    }
}

long long OfferFigures::value(ComparisonRow row) const {
    switch (row) {
    case ComparisonRow::RegularPayment:
        return regularPayment;
    case ComparisonRow::Payments:
        return payments;
    case ComparisonRow::PayoffDate:
        // Days since the system clock's epoch, so a later payoff is a larger number and a
        // difference between two payoffs is a count of days.
        return sys_days(payoffDate).time_since_epoch().count();
    case ComparisonRow::TotalInterest:
        return totalInterest;
    case ComparisonRow::TotalPaid:
        return totalPaid;
    case ComparisonRow::Fees:
        return fees;
    case ComparisonRow::TotalCostOfCredit:
        return totalCostOfCredit;
    case ComparisonRow::AprEu:
        // With no rate this returns 0, so callers check has first, as hasDifference and
        // comparisonCellText do.
        return aprEu.value_or(0);
    case ComparisonRow::AprUs:
        return aprUs.value_or(0);
    }
    return 0;
}

bool Comparison::hasDifference(std::size_t offer, ComparisonRow row) const {
    // A difference needs the figure in both this offer and the first. at throws std::out_of_range
    // for an offer index past the end.
    return offers.at(offer).has(row) && offers.front().has(row);
}

long long Comparison::differenceFromFirst(std::size_t offer, ComparisonRow row) const {
    // The same subtraction serves every row kind, days and APR units included.
    return subtractMoney(offers.at(offer).value(row), offers.front().value(row));
}

namespace {

// A rate as shown with `decimals` decimals, in units of the last one: the shown text's
// digits, so that the best and the differences are those of the figures a person reads.
std::optional<long long> shownUnits(const AprResult& apr, int decimals) {
    if (!apr.rate)
        return std::nullopt;
    std::string text = percentText(*apr.rate, decimals);
    // Dropping the full stop leaves the shown digits: "6.125" becomes 6125. Rates that print alike
    // therefore compare as equal.
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return std::stoll(text);
}

} // namespace

OfferFigures offerFigures(const Offer& offer, const Schedule& schedule) {
    const ScheduleTotals& totals = schedule.totals;
    const CreditCost cost = creditCost(offer.inputs, schedule);
    OfferFigures figures;
    figures.regularPayment = totals.regularPayment;
    figures.payments = totals.paymentsMade;
    figures.payoffDate = totals.payoffDate;
    figures.totalInterest = totals.totalInterest;
    figures.totalPaid = totals.totalPaid;
    figures.fees = totals.feesPaid;
    figures.totalCostOfCredit = cost.totalCostOfCredit;
    figures.aprEu = shownUnits(cost.aprEu, comparisonRowDecimals(ComparisonRow::AprEu));
    figures.aprUs = shownUnits(cost.aprUs, comparisonRowDecimals(ComparisonRow::AprUs));
    // The upfront and the financed fee are a cost from the loan date on (the financed fee
    // is repaid with the principal, but it is not principal the borrower received); each
    // payment then adds its interest and its periodic fee, the parts of it that do not
    // repay principal. The last point is the total interest plus the fees paid.
    const Money startingFees =
        addMoney(subtractMoney(offer.inputs.loan, cost.amountReceived), offer.inputs.financedFee);
    figures.course.reserve(schedule.rows.size() + 1);
    // The first point is the loan date, with the whole loan outstanding and only the starting fees
    // as cost.
    figures.course.push_back({offer.inputs.loanDate, offer.inputs.loan, startingFees});
    Money periodicFees = 0;
    for (const ScheduleRow& row : schedule.rows) {
        // Each point's cost is the starting fees, plus the interest so far, plus the periodic fees
        // up to and including this row.
        periodicFees = addMoney(periodicFees, row.fee);
        figures.course.push_back(
            {row.date, row.balance,
             addMoney(addMoney(startingFees, row.interestSoFar), periodicFees)});
    }
    return figures;
}

Comparison compareOffers(std::span<const Offer> offers) {
    Comparison comparison;
    for (const Offer& offer : offers) {
        try {
            comparison.offers.push_back(offerFigures(offer, computeSchedule(offer.inputs)));
        } catch (const ScheduleError& error) {
            // Rethrown with the same field and index, so the caller can still point at the input;
            // only the message gains the offer's name.
            throw ScheduleError(error.field(), error.index(), offer.name + ": " + error.what());
        }
    }
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        const ComparisonRow row = kComparisonRows[r];
        // Lowest is best in every row, payment counts and dates included. If no offer has the
        // figure, lowest stays at the maximum and no flag is set.
        long long lowest = std::numeric_limits<long long>::max();
        for (const OfferFigures& figures : comparison.offers)
            if (figures.has(row))
                lowest = std::min(lowest, figures.value(row));
        for (const OfferFigures& figures : comparison.offers)
            comparison.best[r].push_back(figures.has(row) && figures.value(row) == lowest);
    }
    return comparison;
}

std::string comparisonValueText(long long value, ComparisonRow row) {
    switch (comparisonRowKind(row)) {
    case FigureKind::Money:
        return formatMoney(value);
    case FigureKind::Count:
    case FigureKind::Date:
        // A date arrives here only as a difference in days; a date figure itself is written by
        // comparisonCellText.
        return std::to_string(value);
    case FigureKind::Percent: {
        const auto decimals = static_cast<std::size_t>(comparisonRowDecimals(row));
        std::string digits = std::to_string(value < 0 ? -value : value);
        // Pads to decimals + 1 digits before inserting the point. For example, 5 with 2 decimals
        // becomes "005", then "0.05"; 6125 with 3 decimals becomes "6.125".
        if (digits.size() <= decimals)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, ".");
        return value < 0 ? "-" + digits : digits;
    }
    }
    return {};
}

std::string comparisonCellText(const OfferFigures& figures, ComparisonRow row) {
    if (!figures.has(row))
        return {};
    if (comparisonRowKind(row) == FigureKind::Date)
        return formatIsoDate(figures.payoffDate);
    return comparisonValueText(figures.value(row), row);
}

std::string comparisonDifferenceText(const Comparison& comparison, std::size_t offer,
                                     ComparisonRow row) {
    if (!comparison.hasDifference(offer, row))
        return {};
    const long long difference = comparison.differenceFromFirst(offer, row);
    const std::string text = comparisonValueText(difference, row);
    // Zero and positive differences get a leading plus; negative ones keep the minus written by
    // comparisonValueText.
    return difference < 0 ? text : "+" + text;
}

std::string comparisonCsv(const Comparison& comparison, std::span<const Offer> offers) {
    std::string csv = "Figure";
    // The header has one column per offer, then one column for each later offer's difference from
    // the first.
    for (const Offer& offer : offers)
        csv += "," + csvField(offer.name);
    for (std::size_t i = 1; i < offers.size(); ++i)
        csv += "," + csvField(offers[i].name + " - " + offers[0].name);
    csv += "\r\n";
    for (ComparisonRow row : kComparisonRows) {
        csv += csvField(comparisonRowTitle(row));
        // Date cells show ISO dates, but their difference columns hold days, so the row title says
        // so.
        if (comparisonRowKind(row) == FigureKind::Date)
            csv += " (difference in days)";
        // The comparison must come from these same offers in the same order, or the cells will not
        // line up with the header's names.
        for (const OfferFigures& figures : comparison.offers)
            csv += "," + comparisonCellText(figures, row);
        for (std::size_t i = 1; i < comparison.offers.size(); ++i)
            csv += "," + comparisonDifferenceText(comparison, i, row);
        csv += "\r\n";
    }
    return csv;
}

} // namespace pelmora
