/*
 * Turns the schedule's six calendar inputs, given either as command-line options or as JSON Lines
 * keys, into the fields of a CalendarTexts. A caller matches a name with isCalendarOption or
 * isCalendarKey and then hands the value to addCalendarOption, which throws UsageError on a bad
 * value, or to parseCalendarKey, which returns the problem as text. Choice names go through
 * parseDayCount, parseRoundingRule, parseOddInterest and parseOddDays and are stored parsed, while
 * first_payment and payoff are stored exactly as given.
 */
#include "CalendarOptions.h"

#include "Options.h"

#include "core/MessageQuote.h"

#include <nlohmann/json.hpp>

namespace pelmora::cli {

namespace {

// Each choice list is used by both the option path and the key path, so both kinds of message name
// the same spellings.
constexpr const char* kDayCountChoices =
    "periodic, 30/360, actual/365, actual/360 or actual/actual";
constexpr const char* kRoundingChoices = "half-away, half-even, down or up";
constexpr const char* kOddInterestChoices = "level, first, closing or last";
constexpr const char* kOddDaysChoices = "period, 365 or 360";

} // namespace

bool isCalendarOption(std::string_view name) {
    return name == "--day-count" || name == "--first-payment" || name == "--rounding" ||
           name == "--odd-interest" || name == "--odd-days" || name == "--payoff";
}

// A name outside the six falls through every branch and leaves texts unchanged. Giving an option
// twice keeps the later value, because each branch assigns.
void addCalendarOption(CalendarTexts& texts, std::string_view name, const std::string& value) {
    if (name == "--day-count") {
        const auto convention = parseDayCount(value);
        if (!convention)
            throw UsageError(std::string("--day-count is ") + kDayCountChoices + ", not '" + value +
                             "'");
        texts.dayCount = convention;
    } else if (name == "--first-payment") {
        // The date is not checked here. It stays text until the schedule's inputs are built.
        texts.firstPayment = value;
    } else if (name == "--rounding") {
        const auto rule = parseRoundingRule(value);
        if (!rule)
            throw UsageError(std::string("--rounding is ") + kRoundingChoices + ", not '" + value +
                             "'");
        texts.rounding = rule;
    } else if (name == "--odd-interest") {
        const auto rule = parseOddInterest(value);
        if (!rule)
            throw UsageError(std::string("--odd-interest is ") + kOddInterestChoices + ", not '" +
                             value + "'");
        texts.oddInterest = rule;
    } else if (name == "--odd-days") {
        const auto rule = parseOddDays(value);
        if (!rule)
            throw UsageError(std::string("--odd-days is ") + kOddDaysChoices + ", not '" + value +
                             "'");
        texts.oddDays = rule;
    } else if (name == "--payoff") {
        texts.payoff = value;
    }
}

bool isCalendarKey(std::string_view key) {
    return key == "day_count" || key == "first_payment" || key == "rounding" ||
           key == "odd_interest" || key == "odd_days" || key == "payoff";
}

// Returns nullopt when the value was accepted and stored.
std::optional<std::string> parseCalendarKey(const std::string& key, const nlohmann::json& value,
                                            CalendarTexts& texts) {
    // Every key takes a string, so the type is checked once before the key is looked at. For
    // example, {"rounding": 2} gives "rounding must be a string, not number".
    if (!value.is_string())
        return key + " must be a string, not " + std::string(value.type_name());
    // get_ref throws on a non-string, so this relies on the is_string check above.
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
    } else if (key == "odd_interest") {
        const auto rule = parseOddInterest(text);
        if (!rule)
            return std::string("odd_interest must be ") + kOddInterestChoices + ", not \"" + text +
                   "\"";
        texts.oddInterest = rule;
    } else if (key == "odd_days") {
        const auto rule = parseOddDays(text);
        if (!rule)
            return std::string("odd_days must be ") + kOddDaysChoices + ", not \"" + text + "\"";
        texts.oddDays = rule;
    } else if (key == "payoff") {
        texts.payoff = text;
    }
    // An unknown key also ends here, with nothing stored and no problem reported.
    return std::nullopt;
}

} // namespace pelmora::cli
