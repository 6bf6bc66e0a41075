#include "CalendarOptions.h"

#include "Options.h"

#include "core/MessageQuote.h"

#include <nlohmann/json.hpp>

namespace pelmora::cli {

namespace {

constexpr const char* kDayCountChoices =
    "periodic, 30/360, actual/365, actual/360 or actual/actual";
constexpr const char* kRoundingChoices = "half-away, half-even, down or up";

} // namespace

bool isCalendarOption(std::string_view name) {
    return name == "--day-count" || name == "--first-payment" || name == "--rounding";
}

void addCalendarOption(CalendarTexts& texts, std::string_view name, const std::string& value) {
    if (name == "--day-count") {
        const auto convention = parseDayCount(value);
        if (!convention)
            throw UsageError(std::string("--day-count is ") + kDayCountChoices + ", not '" + value +
                             "'");
        texts.dayCount = convention;
    } else if (name == "--first-payment") {
        texts.firstPayment = value;
    } else if (name == "--rounding") {
        const auto rule = parseRoundingRule(value);
        if (!rule)
            throw UsageError(std::string("--rounding is ") + kRoundingChoices + ", not '" + value +
                             "'");
        texts.rounding = rule;
    }
}

bool isCalendarKey(std::string_view key) {
    return key == "day_count" || key == "first_payment" || key == "rounding";
}

std::optional<std::string> parseCalendarKey(const std::string& key, const nlohmann::json& value,
                                            CalendarTexts& texts) {
    if (!value.is_string())
        return key + " must be a string, not " + std::string(value.type_name());
    const auto& text = value.get_ref<const std::string&>();
    if (key == "day_count") {
        const auto convention = parseDayCount(text);
        if (!convention)
            return std::string("day_count must be ") + kDayCountChoices + ", not " +
                   quotedForMessage(text);
        texts.dayCount = convention;
    } else if (key == "first_payment") {
        texts.firstPayment = text;
    } else if (key == "rounding") {
        const auto rule = parseRoundingRule(text);
        if (!rule)
            return std::string("rounding must be ") + kRoundingChoices + ", not " +
                   quotedForMessage(text);
        texts.rounding = rule;
    }
    return std::nullopt;
}

} // namespace pelmora::cli
