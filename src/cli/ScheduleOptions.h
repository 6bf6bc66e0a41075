#pragma once

#include "CalendarOptions.h"

#include "core/Schedule.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelmora::cli {

// The schedule's own inputs as the command line and the JSON Lines op give them. The
// amounts stay texts until the decimal separator is known; the payment numbers are
// read at once, since their syntax is part of the option's.

struct ExtraText {
    std::string amount;
    int from = 1;
    int to = 0; // 0: to the last payment
};

struct LumpText {
    int paymentNumber = 0;
    std::string amount;
};

enum class ScheduleFormat { table, csv, json };

struct ScheduleTexts {
    std::optional<std::string> loanDate; // YYYY-MM-DD; none: today
    PaymentTiming timing = PaymentTiming::End;
    std::optional<ExtraText> extra;
    std::vector<LumpText> lumps;
    CalendarTexts calendar; // day count, first payment date, rounding
};

struct ScheduleOptions {
    bool requested = false; // --schedule
    ScheduleTexts texts;
    ScheduleFormat format = ScheduleFormat::table;
    bool anyOption = false; // one of the options below was given
};

// "AMOUNT[@FROM[-TO]]" and "N=AMOUNT"; the problem's text otherwise.
std::variant<ExtraText, std::string> parseExtraText(std::string_view text);
std::variant<LumpText, std::string> parseLumpText(std::string_view text);
// "begin" or "end"
std::optional<PaymentTiming> parseTiming(std::string_view text);

// Whether `name` is one of --loan-date, --timing, --extra, --lump and --format, or one of
// the calendar options (isCalendarOption).
bool isScheduleOption(std::string_view name);
struct Options;

// Takes one of those options with its value; throws UsageError for a bad value.
void addScheduleOption(ScheduleOptions& options, std::string_view name, const std::string& value);

// The schedule options go with --schedule only, and --schedule with the options of the
// loan it reads; throws UsageError otherwise.
void checkScheduleUsage(const Options& options);

} // namespace pelmora::cli
