/*
 * Builds a schedule's fee and cost totals in two shapes from the same ScheduleTotals and
 * CreditCost. The JSON shape quotes amounts as formatMoney strings and writes a missing APR as
 * null. The table shape pairs captions with amounts and rates that carry the chosen decimal
 * separator.
 */
#include "CostTotals.h"

#include <algorithm>

namespace pelmora::cli {

namespace {

std::string money(Money cents) {
    return '"' + formatMoney(cents) + '"';
}

// Replaces every full stop in the text, so with ',' a text such as 12.50 becomes 12,50.
std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

} // namespace

std::vector<std::pair<const char*, std::string>> costTotalsJson(const ScheduleTotals& totals,
                                                                const CreditCost& cost) {
    return {
        {"fees_paid", money(totals.feesPaid)},
        {"amount_received", money(cost.amountReceived)},
        {"total_amount_payable", money(cost.totalAmountPayable)},
        {"total_cost_of_credit", money(cost.totalCostOfCredit)},
        {"apr_eu", cost.aprEu.rate ? aprEuJsonText(*cost.aprEu.rate) : "null"},
        {"apr_us", cost.aprUs.rate ? aprUsText(*cost.aprUs.rate) : "null"},
        {"amount_financed", money(cost.amountFinanced)},
        {"finance_charge", money(cost.financeCharge)},
    };
}

std::vector<std::pair<std::string, std::string>>
costTotalsLines(const ScheduleTotals& totals, const CreditCost& cost, char separator) {
    const auto amount = [&](Money cents) { return withSeparator(formatMoney(cents), separator); };
    // A missing rate shows "none: " followed by the AprResult's problem. A present rate gets the
    // separator and " %".
    const auto rate = [&](const AprResult& apr, const std::string& shown) {
        return apr.rate ? withSeparator(shown, separator) + " %" : "none: " + apr.problem;
    };
    return {
        {"Fees paid", amount(totals.feesPaid)},
        {"Amount received", amount(cost.amountReceived)},
        {"Total amount payable", amount(cost.totalAmountPayable)},
        {"Total cost of credit", amount(cost.totalCostOfCredit)},
        {"APR (EU)", rate(cost.aprEu, cost.aprEu.rate ? aprEuText(*cost.aprEu.rate) : "")},
        {"APR (US)", rate(cost.aprUs, cost.aprUs.rate ? aprUsText(*cost.aprUs.rate) : "")},
        {"Amount financed", amount(cost.amountFinanced)},
        {"Finance charge", amount(cost.financeCharge)},
    };
}

} // namespace pelmora::cli
