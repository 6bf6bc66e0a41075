#pragma once

#include "core/DayCount.h"
#include "core/OddPeriod.h"
#include "core/Rounding.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pelmora::cli {

// The schedule's calendar inputs as the command line (--day-count, --first-payment,
// --rounding, --odd-interest, --odd-days, --payoff) and the JSON Lines op "schedule"
// (day_count, first_payment, rounding, odd_interest, odd_days, payoff) give them. The
// names are checked at once; the dates stay texts until the schedule's inputs are built,
// so their problems are reported against their own fields.
struct CalendarTexts {
    std::optional<DayCount> dayCount;
    std::optional<std::string> firstPayment; // YYYY-MM-DD
    std::optional<RoundingRule> rounding;
    std::optional<OddInterest> oddInterest;
    std::optional<OddDays> oddDays;
    std::optional<std::string> payoff; // YYYY-MM-DD

    bool anyGiven() const {
        return dayCount || firstPayment || rounding || oddInterest || oddDays || payoff;
    }
};

bool isCalendarOption(std::string_view name);
// Takes one of those options with its value; throws UsageError for a bad value.
void addCalendarOption(CalendarTexts& texts, std::string_view name, const std::string& value);

bool isCalendarKey(std::string_view key);
// Reads one of those keys; the problem's text when the value is not of its form.
std::optional<std::string> parseCalendarKey(const std::string& key, const nlohmann::json& value,
                                            CalendarTexts& texts);

} // namespace pelmora::cli
