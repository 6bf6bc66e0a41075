#pragma once

#include "core/Apr.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::cli {

// The keys of the JSON Lines op "apr": flows [{"date": "YYYY-MM-DD", "amount": number}]
// and unit_period ("month", "half-month", "week", "two-weeks" or "day").
struct AprRequest {
    std::vector<CashFlow> flows;
    UnitPeriod unitPeriod = kMonthUnit;
};

bool isAprKey(std::string_view key);

// Reads one of those keys; the problem's text when the value is not of its form.
std::optional<std::string> parseAprKey(const std::string& key, const nlohmann::json& value,
                                       AprRequest& request);

} // namespace pelmora::cli
