#pragma once

#include "core/DayCount.h"
#include "core/Rounding.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pelmora::cli {

// The schedule's calendar inputs as the command line (--day-count, --first-payment,
// --rounding) and the JSON Lines op "schedule" (day_count, first_payment, rounding) give
// them. The names are checked at once; the first payment date stays a text until the
// schedule's inputs are built, so its problem is reported against its own field.
struct CalendarTexts {
    std::optional<DayCount> dayCount;
    std::optional<std::string> firstPayment; // YYYY-MM-DD
    std::optional<RoundingRule> rounding;

    bool anyGiven() const { return dayCount || firstPayment || rounding; }
};

bool isCalendarOption(std::string_view name);
// Takes one of those options with its value; throws UsageError for a bad value.
void addCalendarOption(CalendarTexts& texts, std::string_view name, const std::string& value);

bool isCalendarKey(std::string_view key);
// Reads one of those keys; the problem's text when the value is not of its form.
std::optional<std::string> parseCalendarKey(const std::string& key, const nlohmann::json& value,
                                            CalendarTexts& texts);

} // namespace pelmora::cli
