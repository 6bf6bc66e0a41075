/*
 * Turns the schedule options of the command line into a ScheduleOptions: amounts, rates and dates
 * stay as the texts typed, while payment numbers, counts and choices such as timing or format are
 * parsed here. addScheduleOption is called once per option as the command line is read, and it
 * throws UsageError at the first bad value. Repeatable options add to lists; others may be given
 * once or keep the last value. checkScheduleUsage runs on the finished Options and refuses
 * combinations of options that do not fit together.
 */
#include "ScheduleOptions.h"

#include "Options.h"

#include <charconv>

namespace pelmora::cli {

namespace {

// A payment number: decimal digits only, 1 or more; one too large for an int reads as
// kBeyondAnyPayment.
std::optional<int> paymentNumber(std::string_view text) {
    // The digit check comes first, so a sign, a space or a '+' never reaches from_chars; "12a" and
    // "" give nullopt.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number too large for an int is kept as kBeyondAnyPayment and not refused, so the engine
    // can report it; callers keep the digits as typed for the message.
    if (error == std::errc::result_out_of_range)
        return kBeyondAnyPayment;
    // This refuses "0" and "000" as payment numbers.
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        return std::nullopt;
    return number;
}

// Only spaces and tabs count as blank, and an empty text is blank too.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

// Only the exact text "0" gives zero; "00" goes to paymentNumber, which refuses it. Unlike a
// payment number, a count too large for an int is refused, so "99999999999" gives nullopt.
std::optional<int> parseCount(std::string_view text) {
    if (text == "0")
        return 0;
    const auto number = paymentNumber(text);
    if (number == kBeyondAnyPayment)
        return std::nullopt;
    return number;
}

std::variant<ExtraText, std::string> parseExtraText(std::string_view text) {
    ExtraText extra;
    const auto at = text.find('@');
    // Without '@', the whole text is the amount. Apart from blankness the amount is not checked
    // here.
    extra.amount = std::string(text.substr(0, at));
    if (blank(extra.amount))
        return std::string("needs an amount (AMOUNT[@FROM[-TO]])");
    if (at == std::string_view::npos)
        return extra;
    // Example: "50@3-12" gives from 3 and to 12. "50@" fails on an empty FROM, and "50@3-" fails
    // on an empty TO.
    const std::string_view range = text.substr(at + 1);
    const auto dash = range.find('-');
    const auto from = paymentNumber(range.substr(0, dash));
    if (!from)
        return std::string("needs a payment number of 1 or more after @ (AMOUNT[@FROM[-TO]])");
    extra.from = *from;
    // The digits are kept as typed, so a number read as kBeyondAnyPayment can still be shown as
    // the user wrote it.
    extra.fromText = std::string(range.substr(0, dash));
    if (dash != std::string_view::npos) {
        const auto to = paymentNumber(range.substr(dash + 1));
        if (!to)
            return std::string("needs a payment number of 1 or more after - (AMOUNT[@FROM[-TO]])");
        extra.to = *to;
        extra.toText = std::string(range.substr(dash + 1));
    }
    return extra;
}

std::variant<LumpText, std::string> parseLumpText(std::string_view text) {
    const auto equals = text.find('=');
    const auto number =
        paymentNumber(equals == std::string_view::npos ? text : text.substr(0, equals));
    if (equals == std::string_view::npos || !number)
        return std::string("must be N=AMOUNT with a payment number N of 1 or more");
    // Everything after the first '=' is the amount, including any further '='.
    const std::string_view amount = text.substr(equals + 1);
    if (blank(amount))
        return std::string("needs an amount after = (N=AMOUNT)");
    return LumpText{*number, std::string(amount), std::string(text.substr(0, equals))};
}

std::variant<RateChangeText, std::string> parseRateChangeText(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::string("must be N=PERCENT or YYYY-MM-DD=PERCENT");
    RateChangeText change;
    const std::string_view from = text.substr(0, equals);
    // Any payment number reads here, 0 as well: one before payment 2 is the engine's to
    // refuse ("too early"), with the same message and exit status for 0 as for 1.
    const bool zero = !from.empty() && from.find_first_not_of('0') == std::string_view::npos;
    // Any '-' marks a date, and this is checked before the number. The date's form is not checked
    // here.
    if (from.find('-') != std::string_view::npos) {
        change.fromDate = std::string(from);
    } else if (const auto number = zero ? std::optional<int>(0) : paymentNumber(from)) {
        change.fromPayment = *number;
        change.fromText = std::string(from);
    } else {
        return std::string("must be N=PERCENT or YYYY-MM-DD=PERCENT with a payment number N of "
                           "2 or more");
    }
    // The rate is kept as text after the first '='. Only a blank rate is refused here.
    change.rate = std::string(text.substr(equals + 1));
    if (blank(change.rate))
        return std::string("needs a rate after = (N=PERCENT or YYYY-MM-DD=PERCENT)");
    return change;
}

// Only the exact lowercase words match.
std::optional<PaymentTiming> parseTiming(std::string_view text) {
    if (text == "end")
        return PaymentTiming::End;
    if (text == "begin")
        return PaymentTiming::Begin;
    return std::nullopt;
}

// These are the names routed to addScheduleOption, including every calendar option that
// isCalendarOption accepts.
bool isScheduleOption(std::string_view name) {
    return name == "--loan-date" || name == "--timing" || name == "--extra" || name == "--lump" ||
           name == "--format" || name == "--rate-change" || name == "--after-rate-change" ||
           name == "--compounding" || name == "--interest-only" || name == "--extra-effect" ||
           name == "--repayment" || name == "--fee" || name == "--financed-fee" ||
           name == "--periodic-fee" || name == "--payments" || name == "--interest-method" ||
           name == "--after-payments" || isCalendarOption(name);
}

void addScheduleOption(ScheduleOptions& options, std::string_view name, const std::string& value) {
    ScheduleTexts& texts = options.texts;
    // Only the first schedule option is recorded, for the "goes with --schedule" message when
    // --schedule is missing.
    if (!options.anyOption)
        options.firstOption = std::string(name);
    options.anyOption = true;
    // Calendar options are tested first, so they never reach the branches below.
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
        // A second --extra is refused rather than replacing the first.
        if (texts.extra)
            throw UsageError("--extra may be given once (use --lump for one-off extras)");
        auto extra = parseExtraText(value);
        if (auto* problem = std::get_if<std::string>(&extra))
            throw UsageError("--extra '" + value + "' " + *problem);
        texts.extra = std::get<ExtraText>(extra);
    } else if (name == "--lump") {
        auto lump = parseLumpText(value);
        if (auto* problem = std::get_if<std::string>(&lump))
            throw UsageError("--lump '" + value + "' " + *problem);
        // Lumps and rate changes add to lists in the order given. Duplicate payment numbers are
        // not checked here.
        texts.lumps.push_back(std::get<LumpText>(lump));
    } else if (name == "--rate-change") {
        auto change = parseRateChangeText(value);
        if (auto* problem = std::get_if<std::string>(&change))
            throw UsageError("--rate-change '" + value + "' " + *problem);
        texts.rateChanges.push_back(std::get<RateChangeText>(change));
    } else if (name == "--after-rate-change") {
        const auto rule = parseAfterRateChange(value);
        if (!rule)
            throw UsageError("--after-rate-change is payment or term, not '" + value + "'");
        texts.afterRateChange = *rule;
    } else if (name == "--compounding") {
        // parseCount takes any count from 0 up, so the values listed in the message are not
        // enforced here.
        const auto count = parseCount(value);
        if (!count)
            throw UsageError("--compounding is a number of times a year (1, 2, 4, 12, 24, 26, 52, "
                             "360 or 365), not '" +
                             value + "'");
        texts.compounding = *count;
    } else if (name == "--interest-only") {
        const auto count = parseCount(value);
        if (!count)
            throw UsageError("--interest-only is a number of payments, not '" + value + "'");
        texts.interestOnly = *count;
    } else if (name == "--extra-effect") {
        const auto effect = parseExtraEffect(value);
        if (!effect)
            throw UsageError("--extra-effect is term or payment, not '" + value + "'");
        texts.extraEffect = *effect;
    } else if (name == "--repayment") {
        const auto repayment = parseRepayment(value);
        if (!repayment)
            throw UsageError("--repayment is level or equal-principal, not '" + value + "'");
        texts.repayment = *repayment;
    } else if (name == "--fee") {
        // Fees may be repeated and are kept in order. A financed fee and a periodic fee are single
        // values.
        texts.fees.push_back(value);
    } else if (name == "--financed-fee") {
        if (texts.financedFee)
            throw UsageError("--financed-fee may be given once (--fee may be repeated)");
        texts.financedFee = value;
    } else if (name == "--periodic-fee") {
        if (texts.periodicFee)
            throw UsageError("--periodic-fee may be given once");
        texts.periodicFee = value;
    } else if (name == "--payments") {
        if (texts.paymentsFile)
            throw UsageError("--payments may be given once (one file holds every payment made)");
        texts.paymentsFile = value;
    } else if (name == "--interest-method") {
        const auto method = parseInterestMethod(value);
        if (!method)
            throw UsageError("--interest-method is actuarial or us-rule, not '" + value + "'");
        // The parsed optional is stored as it is; when parsing fails, the throw above means
        // nothing is stored.
        texts.interestMethod = method;
    } else if (name == "--after-payments") {
        const auto rule = parseAfterPayments(value);
        if (!rule)
            throw UsageError("--after-payments is term or payment, not '" + value + "'");
        texts.afterPayments = rule;
    } else if (name == "--format") {
        // Only these exact lowercase words are accepted. A later --format replaces an earlier one.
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
    // There are three cases: a file comparison or break-even run, no --schedule, and --schedule.
    // Each case returns or throws on its own path.
    const bool compare = !options.compareFiles.empty(), breakEven = !options.breakEvenFiles.empty();
    if (compare || breakEven) {
        const char* name = compare ? "--compare" : "--break-even";
        // --compare and --break-even exclude each other as well as --schedule and --json. name
        // reports --compare whenever it is present.
        if ((compare && breakEven) || schedule.requested || options.json)
            throw UsageError(std::string(name) +
                             " goes with none of --schedule, --compare, --break-even and --json");
        // The loan files hold every input; only the output's form is chosen here.
        if (!schedule.given.empty() || schedule.file ||
            options.calculation.mode != ComputeMode::Payment || options.calculation.taxes ||
            options.calculation.insurance)
            throw UsageError(std::string(name) + " takes its loans from the files; of the other "
                                                 "options only --format and "
                                                 "--decimal-separator go with it");
        return;
    }
    // Without --schedule, the --file and calendar checks come first, giving their specific
    // messages. Any other schedule option is then named by firstOption.
    if (!schedule.requested) {
        if (schedule.file)
            throw UsageError("--file goes with --schedule");
        if (schedule.texts.calendar.anyGiven())
            throw UsageError("--day-count, --first-payment, --rounding, --odd-interest, --odd-days "
                             "and --payoff go with --schedule");
        if (schedule.anyOption)
            throw UsageError(schedule.firstOption + " goes with --schedule");
        return;
    }
    if (options.json)
        throw UsageError("--schedule and --json do not go together (the JSON Lines op "
                         "\"schedule\" gives schedules)");
    const CalculationOptions& calculation = options.calculation;
    // A schedule is only built in Payment mode, with no taxes and no insurance.
    if (calculation.mode != ComputeMode::Payment || calculation.taxes || calculation.insurance)
        throw UsageError("--schedule reads --loan, --periods, --rate, --payment and --frequency; "
                         "--mode, --taxes and --insurance do not go with it");
}

} // namespace pelmora::cli
