#pragma once

#include "ScheduleOptions.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::cli {

// The keys of the JSON Lines op "schedule" beside its fields: loan_date, timing,
// extra, lumps, fees, financed_fee and periodic_fee, in the forms of the command-line
// options (amounts as texts, like the fields').
bool isScheduleKey(std::string_view key);

// Reads one of those keys into texts; the problem's text when the value is not of its form.
std::optional<std::string> parseScheduleKey(const std::string& key, const nlohmann::json& value,
                                            ScheduleTexts& texts);

// The op reads the fields loan, per, rat, pmt and frek; the problem's text for another.
std::optional<std::string>
checkScheduleFields(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace pelmora::cli
