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

// The payment numbers are read at once; their digits are kept as typed for messages
// about a number too large for an int.
struct ExtraText {
    std::string amount;
    int from = 1;
    int to = 0; // 0: to the last payment
    std::string fromText, toText;
};

struct LumpText {
    int paymentNumber = 0;
    std::string amount;
    std::string numberText;
};

enum class ScheduleFormat { table, csv, json };

// "N=PERCENT" or "YYYY-MM-DD=PERCENT"; the date and the rate stay texts until read.
struct RateChangeText {
    int fromPayment = 0; // when fromDate is none
    std::optional<std::string> fromDate;
    std::string rate;
    std::string fromText;
};

struct ScheduleTexts {
    std::optional<std::string> loanDate; // YYYY-MM-DD; none: today
    PaymentTiming timing = PaymentTiming::End;
    std::optional<ExtraText> extra;
    std::vector<LumpText> lumps;
    // The loan terms (see core/Schedule.h); defaults give the plain schedule.
    std::vector<RateChangeText> rateChanges;
    AfterRateChange afterRateChange = AfterRateChange::Payment;
    // None: as often as payments are made. A typed 0 is a compounding not listed, refused
    // as any other (the engine's 0 for "none given" is not a value to type).
    std::optional<int> compounding;
    int interestOnly = 0;
    ExtraEffect extraEffect = ExtraEffect::Term;
    Repayment repayment = Repayment::Level;
    std::vector<std::string> fees;          // upfront fees, each an amount text
    std::optional<std::string> financedFee; // added to the balance on the loan date
    std::optional<std::string> periodicFee; // paid with every scheduled payment
    CalendarTexts calendar;                 // day count, first payment date, rounding
    // Payments made: a CSV file of date,amount lines (--payments, read when the inputs
    // are built, amounts with a full stop or the decimal separator), or the JSON key
    // payments_made as (date, amount) texts with a full stop.
    std::optional<std::string> paymentsFile;
    std::vector<std::pair<std::string, std::string>> paymentsMade;
    std::optional<InterestMethod> interestMethod;
    std::optional<AfterPayments> afterPayments;
};

struct ScheduleOptions {
    bool requested = false; // --schedule
    ScheduleTexts texts;
    ScheduleFormat format = ScheduleFormat::table;
    bool anyOption = false;  // one of the options below was given
    std::string firstOption; // the first of them, for the message when --schedule is missing
    // --file: the loan file whose inputs the options given beside it override.
    std::optional<std::string> file;
    // Every loan and schedule option as given (name, value), in order, for --file.
    std::vector<std::pair<std::string, std::string>> given;
};

// "AMOUNT[@FROM[-TO]]", "N=AMOUNT" and "N=PERCENT" or "YYYY-MM-DD=PERCENT"; otherwise
// what is wrong with the text, to follow the name of the option or key and the quoted
// text ("needs an amount before @ (AMOUNT[@FROM[-TO]])").
std::variant<ExtraText, std::string> parseExtraText(std::string_view text);
std::variant<LumpText, std::string> parseLumpText(std::string_view text);
std::variant<RateChangeText, std::string> parseRateChangeText(std::string_view text);

// A count given as digits only ("0" allowed): --compounding, --interest-only.
std::optional<int> parseCount(std::string_view text);

// A payment number too large for an int reads as this, so that the engine refuses it as
// after the last payment; messages then show the number as it was typed (typedNumbers).
inline constexpr int kBeyondAnyPayment = 2147483647;
// "begin" or "end"
std::optional<PaymentTiming> parseTiming(std::string_view text);

// Whether `name` is one of --loan-date, --timing, --extra, --lump, --format, the loan
// terms' options (--rate-change, --after-rate-change, --compounding, --interest-only,
// --extra-effect, --repayment), the fees' (--fee, --financed-fee, --periodic-fee) or one
// of the calendar options (isCalendarOption).
bool isScheduleOption(std::string_view name);
struct Options;

// Takes one of those options with its value; throws UsageError for a bad value.
void addScheduleOption(ScheduleOptions& options, std::string_view name, const std::string& value);

// The schedule options go with --schedule only, and --schedule with the options of the
// loan it reads; throws UsageError otherwise.
void checkScheduleUsage(const Options& options);

} // namespace pelmora::cli
