#include "ScheduleOptions.h"

#include "Options.h"

#include <charconv>

namespace pelmora::cli {

namespace {

// A payment number: decimal digits only, 1 or more.
std::optional<int> paymentNumber(std::string_view text) {
    int number = 0;
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        return std::nullopt;
    return number;
}

} // namespace

std::variant<ExtraText, std::string> parseExtraText(std::string_view text) {
    ExtraText extra;
    const auto at = text.find('@');
    extra.amount = std::string(text.substr(0, at));
    if (at == std::string_view::npos)
        return extra;
    const std::string_view range = text.substr(at + 1);
    const auto dash = range.find('-');
    const auto from = paymentNumber(range.substr(0, dash));
    if (!from)
        return "the extra '" + std::string(text) +
               "' needs a payment number of 1 or more after @ (AMOUNT@FROM-TO)";
    extra.from = *from;
    if (dash != std::string_view::npos) {
        const auto to = paymentNumber(range.substr(dash + 1));
        if (!to)
            return "the extra '" + std::string(text) +
                   "' needs a payment number of 1 or more after - (AMOUNT@FROM-TO)";
        extra.to = *to;
    }
    return extra;
}

std::variant<LumpText, std::string> parseLumpText(std::string_view text) {
    const auto equals = text.find('=');
    const auto number =
        paymentNumber(equals == std::string_view::npos ? text : text.substr(0, equals));
    if (equals == std::string_view::npos || !number)
        return "the one-off extra '" + std::string(text) +
               "' must be N=AMOUNT with a payment number N of 1 or more";
    return LumpText{*number, std::string(text.substr(equals + 1))};
}

std::optional<PaymentTiming> parseTiming(std::string_view text) {
    if (text == "end")
        return PaymentTiming::End;
    if (text == "begin")
        return PaymentTiming::Begin;
    return std::nullopt;
}

bool isScheduleOption(std::string_view name) {
    return name == "--loan-date" || name == "--timing" || name == "--extra" || name == "--lump" ||
           name == "--format" || isCalendarOption(name);
}

void addScheduleOption(ScheduleOptions& options, std::string_view name, const std::string& value) {
    ScheduleTexts& texts = options.texts;
    options.anyOption = true;
    if (isCalendarOption(name)) {
        addCalendarOption(texts.calendar, name, value);
    } else if (name == "--loan-date") {
        texts.loanDate = value;
    } else if (name == "--timing") {
        const auto timing = parseTiming(value);
        if (!timing)
            throw UsageError("--timing is begin or end, not '" + value + "'");
        texts.timing = *timing;
    } else if (name == "--extra") {
        if (texts.extra)
            throw UsageError("--extra may be given once (use --lump for one-off extras)");
        auto extra = parseExtraText(value);
        if (auto* problem = std::get_if<std::string>(&extra))
            throw UsageError(*problem);
        texts.extra = std::get<ExtraText>(extra);
    } else if (name == "--lump") {
        auto lump = parseLumpText(value);
        if (auto* problem = std::get_if<std::string>(&lump))
            throw UsageError(*problem);
        texts.lumps.push_back(std::get<LumpText>(lump));
    } else if (name == "--format") {
        if (value == "table")
            options.format = ScheduleFormat::table;
        else if (value == "csv")
            options.format = ScheduleFormat::csv;
        else if (value == "json")
            options.format = ScheduleFormat::json;
        else
            throw UsageError("--format is table, csv or json, not '" + value + "'");
    }
}

void checkScheduleUsage(const Options& options) {
    const ScheduleOptions& schedule = options.schedule;
    if (!schedule.requested) {
        if (schedule.texts.calendar.anyGiven())
            throw UsageError("--day-count, --first-payment and --rounding go with --schedule");
        if (schedule.anyOption)
            throw UsageError(
                "--loan-date, --timing, --extra, --lump and --format go with --schedule");
        return;
    }
    if (options.json)
        throw UsageError("--schedule and --json do not go together (the JSON Lines op "
                         "\"schedule\" gives schedules)");
    const CalculationOptions& calculation = options.calculation;
    if (calculation.mode != ComputeMode::Payment || calculation.taxes || calculation.insurance)
        throw UsageError("--schedule reads --loan, --periods, --rate, --payment and --frequency; "
                         "--mode, --taxes and --insurance do not go with it");
}

} // namespace pelmora::cli
