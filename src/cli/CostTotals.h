#pragma once

#include "core/CreditCost.h"

#include <string>
#include <utility>
#include <vector>

namespace pelmora::cli {

// The fee and cost totals of a schedule for its JSON object and its table, beside the
// schedule's own totals.

// The JSON members, name and value text, in order: fees_paid, amount_received,
// total_amount_payable, total_cost_of_credit, apr_eu (a number with two decimals, or
// null where there is no rate), apr_us (three decimals, or null), amount_financed and
// finance_charge. Amounts are strings of cents as everywhere in the schedule's JSON.
std::vector<std::pair<const char*, std::string>> costTotalsJson(const ScheduleTotals& totals,
                                                                const CreditCost& cost);

// The same for a person: caption and value, amounts and rates with the separator.
std::vector<std::pair<std::string, std::string>>
costTotalsLines(const ScheduleTotals& totals, const CreditCost& cost, char decimalSeparator);

} // namespace pelmora::cli
