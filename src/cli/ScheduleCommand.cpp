/*
 * Turns the schedule's texts into ScheduleInputs, computes the schedule and writes it as an
 * aligned table, CSV or JSON, or wraps it in a JSON answer for the schedule and payoff ops.
 * scheduleInputsFrom converts each text through convertFor, so a failed conversion becomes a
 * ScheduleError naming its field and list index; messageAsTyped then puts back payment numbers as
 * the user typed them, and protocolFieldName turns the field into the protocol's key. The JSON is
 * assembled by hand: JsonObject writes members in call order and withMember appends to a finished
 * object, so each output's member order is fixed by the order of calls here. The three entry
 * points differ only in where errors go: runScheduleCommand writes them to err and returns 1, the
 * two responses return them inside the JSON.
 */
#include "ScheduleCommand.h"

#include "CostTotals.h"
#include "Frequency.h"
#include "Options.h"

#include "core/BoundedRead.h"
#include "core/LoanFields.h"
#include "core/MessageQuote.h"
#include "core/NumberText.h"
#include "core/Payoff.h"
#include "core/ScheduleCsv.h"
#include "core/ScheduleJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <ostream>

namespace pelmora::cli {

namespace {

using namespace std::chrono;

// Runs a conversion and reports its error as a problem of `field`.
template <typename Convert>
auto convertFor(ScheduleField field, int index, Convert convert) -> decltype(convert()) {
    // A ScheduleError passes through unchanged, keeping the field and index it was raised with
    // (wholeCount and paymentCount raise their own); any other CalcError is rewrapped with this
    // call's field and index.
    try {
        return convert();
    } catch (const ScheduleError&) {
        throw;
    } catch (const CalcError& error) {
        throw ScheduleError(field, index, error.what());
    }
}

// The local calendar date, used as the loan date when none is given; localtime_r is the POSIX form
// that fills a caller's struct.
year_month_day today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    return year_month_day{year{local.tm_year + 1900},
                          month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

// A whole count from a number text: per through the per rule, frek as a plain number.
int wholeCount(const std::string& text, char separator, ScheduleField field, const char* what) {
    // Refuses a fraction and anything outside int's range; a NaN fails the floor test too, since
    // NaN never equals itself. Example: "12" gives 12, "12.5" is refused with the text quoted. The
    // index -1 means no list item.
    const double value = TextToNumber(text, separator);
    if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)
        throw ScheduleError(
            field, -1, std::string("The ") + what + " must be a whole number, not '" + text + "'");
    // The range test above keeps this cast defined.
    return static_cast<int>(value);
}

// The text as a JSON string literal, quotes and escapes included; the replace handler substitutes
// invalid UTF-8 instead of throwing.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Amounts go out as JSON strings holding formatMoney's text, not as JSON numbers.
std::string money(Money cents) {
    return '"' + formatMoney(cents) + '"';
}

// Dates likewise go out as quoted ISO texts.
std::string date(year_month_day d) {
    return '"' + formatIsoDate(d) + '"';
}

// std::to_chars without a format writes the shortest text that reads back to the same double; 32
// characters hold any double.
std::string shortestNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A small writer of one JSON object's members, in order.
class JsonObject {
public:
    // text_ starts as "{", so a size above 1 means a member is already there and a comma is
    // needed. valueText must already be JSON text; the name is written unescaped, so only literal
    // names fit.
    JsonObject& add(const char* name, const std::string& valueText) {
        text_ += text_.size() > 1 ? ",\"" : "\"";
        text_ += name;
        text_ += "\":";
        text_ += valueText;
        return *this;
    }
    JsonObject& add(const char* name, long long value) { return add(name, std::to_string(value)); }
    JsonObject& add(const char* name, int value) { return add(name, std::to_string(value)); }
    // The explicit std::string matters: a bare "true" literal would convert to bool and pick this
    // overload again.
    JsonObject& add(const char* name, bool value) {
        return add(name, std::string(value ? "true" : "false"));
    }
    // Returns a copy with the closing brace; the writer itself stays open.
    std::string done() { return text_ + "}"; }

private:
    std::string text_ = "{";
};

// An object's text with one more member at its end.
std::string withMember(std::string object, const char* name, const std::string& valueText) {
    // Needs an object that already has a member, since the comma is always written before the new
    // one.
    object.pop_back(); // the closing brace
    return object + ",\"" + name + "\":" + valueText + "}";
}

// Whether the outputs show the calendar's inputs and the last payment: only when one of
// them was given, so that a schedule without them reads exactly as before.
bool showsCalendar(const ScheduleInputs& in) {
    // The defaults tested here are the ones scheduleInputsFrom fills in when a text is absent, so
    // an untouched rounding, odd interest or odd days never turns the calendar output on by
    // itself.
    return calendarInputsGiven(in) || in.rounding != RoundingRule::HalfAway ||
           in.oddInterest != OddInterest::Level || in.oddDays != OddDays::Period;
}

std::string withCalendarInputs(std::string inputs, const ScheduleInputs& in) {
    if (!showsCalendar(in))
        return inputs;
    // Five members in a fixed order; first_payment is null when no first payment date was given.
    inputs = withMember(std::move(inputs), "day_count", quoted(dayCountName(in.dayCount)));
    inputs = withMember(std::move(inputs), "first_payment",
                        in.firstPayment ? date(*in.firstPayment) : std::string("null"));
    inputs = withMember(std::move(inputs), "rounding", quoted(roundingRuleName(in.rounding)));
    inputs = withMember(std::move(inputs), "odd_interest", quoted(oddInterestName(in.oddInterest)));
    inputs = withMember(std::move(inputs), "odd_days", quoted(oddDaysName(in.oddDays)));
    return inputs;
}

// The payments made and their rules, only when payments made were given.
std::string withPaymentsMade(std::string inputs, const ScheduleInputs& in) {
    // Without payments made, interest_method and after_payments are left out as well.
    if (in.paymentsMade.empty())
        return inputs;
    std::string payments = "[";
    for (const PaymentMade& payment : in.paymentsMade) {
        // The array starts as "[", so a size above 1 means an entry needs a comma before the next.
        if (payments.size() > 1)
            payments += ',';
        payments += JsonObject()
                        .add("date", date(payment.date))
                        .add("amount", money(payment.amount))
                        .done();
    }
    payments += ']';
    inputs = withMember(std::move(inputs), "payments_made", payments);
    inputs = withMember(std::move(inputs), "interest_method",
                        quoted(interestMethodName(in.interestMethod)));
    return withMember(std::move(inputs), "after_payments",
                      quoted(afterPaymentsName(in.afterPayments)));
}

std::string withSeparator(std::string text, char separator) {
    // Every full stop becomes the separator, so only texts whose one dot is the decimal point
    // should pass through here.
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// An amount as the main calculation's fields take it, the exponent form included:
// "1e5" and "1.5E3" are rewritten exactly, by moving the separator, into the plain form
// parseMoney reads ("100000", "1500"). Messages quote the text as typed.
Money readAmount(const std::string& text, char separator) {
    // The first e or E splits mantissa from exponent. Trace for "1.5E3" with separator '.':
    // mantissa "1.5", exponent 3, whole "1", decimals "5"; decimals are padded to "500", all three
    // move into whole, and the plain text is "1500".
    const auto e = text.find_first_of("eE");
    if (e == std::string::npos)
        return parseMoney(text, separator);
    std::string mantissa = text.substr(0, e);
    const std::string exponentText = text.substr(e + 1);
    const auto refused = [&] { return CalcError("'" + text + "' is not a valid amount"); };
    int exponent = 0;
    {
        std::string_view digits = exponentText;
        // Trailing spaces after the exponent are dropped; any other character in it, a space
        // before its digits included, refuses the text.
        while (!digits.empty() && digits.back() == ' ')
            digits.remove_suffix(1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        // "1e" and "1e+" are refused here, as are exponents holding anything but digits.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            throw refused();
        // Beyond 40 places any amount is too large or rounds to 0.00.
        for (const char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 40);
        // The clamp at 40 also keeps the loop from overflowing int on a long run of digits; the
        // sign is applied only after.
        if (negative)
            exponent = -exponent;
    }
    // [spaces][sign]digits[sep digits]: split into sign, whole digits and decimals.
    std::size_t i = 0;
    // Leading spaces before the sign are skipped; a space anywhere else in the mantissa fails the
    // digit check below.
    while (i < mantissa.size() && mantissa[i] == ' ')
        ++i;
    std::string sign;
    if (i < mantissa.size() && (mantissa[i] == '+' || mantissa[i] == '-'))
        sign = mantissa[i++];
    std::string digits = mantissa.substr(i);
    // A second separator stays inside decimals and fails the digit check, so "1.2.3e1" is refused.
    const auto point = digits.find(separator);
    std::string whole = digits.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    // A text with no digits at all, such as "e5" or "-e2", is refused; ".5e1" passes with an empty
    // whole part.
    if ((whole + decimals).empty() ||
        (whole + decimals).find_first_not_of("0123456789") != std::string::npos)
        throw refused();
    // Decimals are padded with zeros to at least the exponent's length, then their first exponent
    // digits move into the whole part: "2e2" becomes whole "200".
    if (exponent > 0) {
        decimals.append(
            static_cast<std::size_t>(std::max(0, exponent - static_cast<int>(decimals.size()))),
            '0');
        whole += decimals.substr(0, static_cast<std::size_t>(exponent));
        decimals.erase(0, static_cast<std::size_t>(exponent));
    } else if (exponent < 0) {
        // Whole is padded with leading zeros to at least shift digits, then its last shift digits
        // move to the front of the decimals. Trace for "25e-3": whole becomes "025", decimals
        // "025", whole empty, and the plain text is "0.025".
        const auto shift = static_cast<std::size_t>(-exponent);
        whole.insert(0, shift > whole.size() ? shift - whole.size() : 0, '0');
        decimals.insert(0, whole.substr(whole.size() - shift));
        whole.erase(whole.size() - shift);
    }
    // An emptied whole part is written as "0"; decimals bring their separator only when there are
    // any.
    const std::string plain = sign + (whole.empty() ? "0" : whole) +
                              (decimals.empty() ? "" : std::string(1, separator) + decimals);
    try {
        // parseMoney's message quotes the rewritten text; its first quoted occurrence is swapped
        // for the text as typed, so the user sees "1.5E3", not "1500".
        return parseMoney(plain, separator);
    } catch (const CalcError& error) {
        std::string message = error.what();
        const std::string quotedPlain = "'" + plain + "'";
        if (const auto at = message.find(quotedPlain); at != std::string::npos)
            message.replace(at, quotedPlain.size(), "'" + text + "'");
        throw CalcError(message);
    }
}

// The number of payments: the per rule keeps the whole part, as the window's field does;
// a count beyond what a schedule holds gets the schedule's own limit, whatever its size.
int paymentCount(const std::string& text, char separator) {
    // The limit is checked on the truncated number before the per rule, so a count like 5000000000
    // gets the schedule's limit message rather than wholeCount's whole-number one; negative counts
    // pass on to wholeCount.
    const double value = std::trunc(TextToNumber(text, separator));
    if (value > kMaxSchedulePayments)
        throw ScheduleError(ScheduleField::Payments, -1,
                            "A schedule holds at most " + std::to_string(kMaxSchedulePayments) +
                                " payments");
    // An empty result from the per rule means no count was typed.
    const std::string whole = applyPerRule(text, separator);
    if (whole.empty())
        throw ScheduleError(ScheduleField::Payments, -1, "The number of payments is missing");
    return wholeCount(whole, separator, ScheduleField::Payments, "number of payments");
}

// The payments made of a --payments file: read within its size limit, regular files only,
// amounts with the decimal separator or a full stop.
std::vector<PaymentMade> readPaymentsFile(const std::string& path, char separator) {
    // The quoted path begins every message about this file.
    const std::string where = "The payments file " + quotedForMessage(path, '\'');
    std::string text;
    try {
        text = readBoundedFile(path, kMaxPaymentsFileBytes);
    } catch (const FileReadError& error) {
        // A file over the limit and one that cannot be read get different messages; the reader's
        // own reason is passed on only for the second.
        throw ScheduleError(
            ScheduleField::PaymentsMade, -1,
            where + (error.kind == FileReadError::Kind::tooLarge
                         ? " is larger than " + std::to_string(kMaxPaymentsFileBytes) + " bytes"
                         : " cannot be read: " + error.reason));
    }
    try {
        // Each amount is read with the decimal separator when that is a full stop or the amount
        // contains it, else with a full stop: with ',' as separator, "12,50" and "12.50" both read
        // as the same amount.
        return parsePaymentsMadeCsv(text, [&](std::string_view amount) {
            const std::string typed(amount);
            if (separator == '.' || typed.find(separator) != std::string::npos)
                return readAmount(typed, separator);
            return readAmount(typed, '.');
        });
    } catch (const CalcError& error) {
        // Parse and amount errors are reported for the whole list, index -1, prefixed with the
        // file's name.
        throw ScheduleError(ScheduleField::PaymentsMade, -1, where + ", " + error.what());
    }
}

} // namespace

// Conversions run in this order, so when several texts are bad the first one here is the one
// reported. Absent optional texts get the defaults that showsCalendar and the outputs treat as
// unchanged.
ScheduleInputs scheduleInputsFrom(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                                  char separator) {
    ScheduleInputs in;
    in.loan =
        convertFor(ScheduleField::Loan, -1, [&] { return readAmount(fields.loan, separator); });
    in.annualRate = convertFor(ScheduleField::Rate, -1,
                               [&] { return parseDecimalRate(fields.rat, separator); });
    in.payments = convertFor(ScheduleField::Payments, -1,
                             [&] { return paymentCount(fields.per, separator); });
    in.paymentsPerYear = convertFor(ScheduleField::PaymentsPerYear, -1, [&] {
        return wholeCount(fields.frek, separator, ScheduleField::PaymentsPerYear,
                          "payments per year");
    });
    // An empty payment text leaves in.payment unset; only a typed one is converted.
    if (!fields.pmt.empty())
        in.payment = convertFor(ScheduleField::Payment, -1,
                                [&] { return readAmount(fields.pmt, separator); });
    // Without a loan date the schedule starts today, so its dates depend on the day it is run.
    in.loanDate = texts.loanDate ? convertFor(ScheduleField::LoanDate, -1,
                                              [&] { return parseIsoDate(*texts.loanDate); })
                                 : today();
    in.timing = texts.timing;
    // The extra's from and to arrive already read as numbers; only its amount is converted here.
    if (texts.extra) {
        in.extra.amount = convertFor(ScheduleField::ExtraAmount, -1,
                                     [&] { return readAmount(texts.extra->amount, separator); });
        in.extra.from = texts.extra->from;
        in.extra.to = texts.extra->to;
    }
    // These four defaults are the ones showsCalendar compares against.
    in.dayCount = texts.calendar.dayCount.value_or(DayCount::Periodic);
    in.rounding = texts.calendar.rounding.value_or(RoundingRule::HalfAway);
    in.oddInterest = texts.calendar.oddInterest.value_or(OddInterest::Level);
    in.oddDays = texts.calendar.oddDays.value_or(OddDays::Period);
    if (texts.calendar.payoff)
        in.payoffDate = convertFor(ScheduleField::Payoff, -1,
                                   [&] { return parseIsoDate(*texts.calendar.payoff); });
    if (texts.calendar.firstPayment)
        in.firstPayment = convertFor(ScheduleField::FirstPayment, -1,
                                     [&] { return parseIsoDate(*texts.calendar.firstPayment); });
    for (std::size_t i = 0; i < texts.lumps.size(); ++i) {
        const LumpText& lump = texts.lumps[i];
        in.lumps.push_back(LumpSum{lump.paymentNumber,
                                   convertFor(ScheduleField::Lump, static_cast<int>(i),
                                              [&] { return readAmount(lump.amount, separator); })});
    }
    for (std::size_t i = 0; i < texts.rateChanges.size(); ++i) {
        const RateChangeText& text = texts.rateChanges[i];
        const int index = static_cast<int>(i);
        RateChange change;
        change.fromPayment = text.fromPayment;
        if (text.fromDate)
            change.fromDate = convertFor(ScheduleField::RateChange, index,
                                         [&] { return parseIsoDate(*text.fromDate); });
        change.rate = convertFor(ScheduleField::RateChange, index,
                                 [&] { return parseDecimalRate(text.rate, separator); });
        in.rateChanges.push_back(change);
    }
    in.afterRateChange = texts.afterRateChange;
    // Comparing the optional with 0 is true only when 0 was given, which is refused; an absent
    // compounding is stored as 0, which the JSON reports as the payments per year.
    if (texts.compounding == 0)
        throw ScheduleError(ScheduleField::Compounding, -1, unknownCompoundingMessage(0));
    in.compoundingPerYear = texts.compounding.value_or(0);
    in.interestOnly = texts.interestOnly;
    in.extraEffect = texts.extraEffect;
    in.repayment = texts.repayment;
    // Fees go straight to parseMoney, so the exponent form that readAmount accepts is not taken
    // for them.
    for (std::size_t i = 0; i < texts.fees.size(); ++i)
        in.fees.push_back(convertFor(ScheduleField::Fee, static_cast<int>(i),
                                     [&] { return parseMoney(texts.fees[i], separator); }));
    if (texts.financedFee)
        in.financedFee = convertFor(ScheduleField::FinancedFee, -1,
                                    [&] { return parseMoney(*texts.financedFee, separator); });
    if (texts.periodicFee)
        in.periodicFee = convertFor(ScheduleField::PeriodicFee, -1,
                                    [&] { return parseMoney(*texts.periodicFee, separator); });
    // Amounts of payments listed inline are always read with a full stop, whatever the separator.
    for (std::size_t i = 0; i < texts.paymentsMade.size(); ++i) {
        const auto& [dateText, amountText] = texts.paymentsMade[i];
        in.paymentsMade.push_back(convertFor(ScheduleField::PaymentsMade, static_cast<int>(i), [&] {
            return PaymentMade{parseIsoDate(dateText), readAmount(amountText, '.')};
        }));
    }
    // A payments file replaces any payments listed inline rather than adding to them.
    if (texts.paymentsFile)
        in.paymentsMade = readPaymentsFile(*texts.paymentsFile, separator);
    in.interestMethod = texts.interestMethod.value_or(InterestMethod::Actuarial);
    in.afterPayments = texts.afterPayments.value_or(AfterPayments::Term);
    return in;
}

// Only four fields carry payment numbers that may have been read as kBeyondAnyPayment; for them
// the first occurrence of that number in the message is replaced by the typed text.
std::string messageAsTyped(const ScheduleError& error, const ScheduleTexts& texts) {
    // A payment number too large for an int was read as kBeyondAnyPayment; the message
    // names the number the user typed.
    std::string typed;
    // An index of -1 becomes the largest size_t here, so the bound checks below fail for it and no
    // list entry is read.
    const auto index = static_cast<std::size_t>(error.index());
    switch (error.field()) {
    case ScheduleField::Lump:
        if (index < texts.lumps.size() && texts.lumps[index].paymentNumber == kBeyondAnyPayment)
            typed = texts.lumps[index].numberText;
        break;
    case ScheduleField::ExtraFrom:
        if (texts.extra && texts.extra->from == kBeyondAnyPayment)
            typed = texts.extra->fromText;
        break;
    case ScheduleField::ExtraTo:
        if (texts.extra && texts.extra->to == kBeyondAnyPayment)
            typed = texts.extra->toText;
        break;
    case ScheduleField::RateChange:
        if (index < texts.rateChanges.size() &&
            texts.rateChanges[index].fromPayment == kBeyondAnyPayment)
            typed = texts.rateChanges[index].fromText;
        break;
    default:
        break;
    }
    std::string message = error.what();
    const std::string read = std::to_string(kBeyondAnyPayment);
    if (!typed.empty())
        if (const auto at = message.find(read); at != std::string::npos)
            message.replace(at, read.size(), typed);
    return message;
}

// The protocol's key for a field; Schedule maps to an empty name, which the responses write as
// null, and the three parts of the extra share one key.
std::string protocolFieldName(ScheduleField field, int index) {
    switch (field) {
    case ScheduleField::Loan:
        return "loan";
    case ScheduleField::Rate:
        return "rat";
    case ScheduleField::PaymentsPerYear:
        return "frek";
    case ScheduleField::Payments:
        return "per";
    case ScheduleField::Payment:
        return "pmt";
    case ScheduleField::LoanDate:
        return "loan_date";
    case ScheduleField::Timing:
        return "timing";
    case ScheduleField::ExtraAmount:
    case ScheduleField::ExtraFrom:
    case ScheduleField::ExtraTo:
        return "extra";
    case ScheduleField::Lump:
        return "lumps[" + std::to_string(index) + "]";
    case ScheduleField::DayCount:
        return "day_count";
    case ScheduleField::FirstPayment:
        return "first_payment";
    case ScheduleField::OddInterest:
        return "odd_interest";
    case ScheduleField::OddDays:
        return "odd_days";
    case ScheduleField::Payoff:
        return "payoff";
    case ScheduleField::Schedule:
        return "";
    case ScheduleField::RateChange:
        return "rate_changes[" + std::to_string(index) + "]";
    case ScheduleField::AfterRateChange:
        return "after_rate_change";
    case ScheduleField::Compounding:
        return "compounding";
    case ScheduleField::InterestOnly:
        return "interest_only";
    case ScheduleField::ExtraEffect:
        return "extra_effect";
    case ScheduleField::Repayment:
        return "repayment";
    case ScheduleField::Fee:
        return "fees[" + std::to_string(index) + "]";
    case ScheduleField::FinancedFee:
        return "financed_fee";
    case ScheduleField::PeriodicFee:
        return "periodic_fee";
    case ScheduleField::PaymentsMade:
        // With index -1 the error is about the whole list, as for a payments file, so the key has
        // no subscript.
        return index < 0 ? "payments_made" : "payments_made[" + std::to_string(index) + "]";
    case ScheduleField::InterestMethod:
        return "interest_method";
    case ScheduleField::AfterPayments:
        return "after_payments";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string payoffJson(const PayoffQuote& quote) {
    return JsonObject()
        .add("date", date(quote.date))
        .add("balance", money(quote.balance))
        .add("accrued_interest", money(quote.accruedInterest))
        .add("unpaid_interest", money(quote.unpaidInterest))
        .add("amount", money(quote.amount))
        .add("per_diem", money(quote.perDiem))
        .done();
}

// The lists are built first because the inputs object takes them as finished JSON texts.
std::string scheduleJson(const ScheduleInputs& in, const Schedule& s) {
    const ScheduleTotals& t = s.totals;
    std::string lumps = "[";
    for (const LumpSum& lump : in.lumps) {
        if (lumps.size() > 1)
            lumps += ',';
        lumps += JsonObject()
                     .add("payment", lump.paymentNumber)
                     .add("amount", money(lump.amount))
                     .done();
    }
    lumps += ']';
    std::string rateChanges = "[";
    for (const RateChange& change : in.rateChanges) {
        if (rateChanges.size() > 1)
            rateChanges += ',';
        rateChanges += JsonObject()
                           .add("from", change.fromDate ? date(*change.fromDate)
                                                        : std::to_string(change.fromPayment))
                           .add("rate", formatDecimalRate(change.rate))
                           .done();
    }
    rateChanges += ']';
    std::string fees = "[";
    for (const Money fee : in.fees)
        fees += (fees.size() > 1 ? "," : "") + money(fee);
    fees += ']';

    const std::string inputs =
        JsonObject()
            .add("loan", money(in.loan))
            .add("annual_rate", formatDecimalRate(in.annualRate))
            .add("payments_per_year", in.paymentsPerYear)
            .add("payments", in.payments)
            .add("payment", in.payment ? money(*in.payment) : std::string("null"))
            .add("loan_date", date(in.loanDate))
            .add("timing", quoted(timingName(in.timing)))
            .add("extra", in.extra.amount > 0
                              ? JsonObject()
                                    .add("amount", money(in.extra.amount))
                                    .add("from", in.extra.from)
                                    .add("to", in.extra.to == 0 ? in.payments : in.extra.to)
                                    .done()
                              : std::string("null"))
            .add("lumps", lumps)
            .add("rate_changes", rateChanges)
            .add("after_rate_change", quoted(afterRateChangeName(in.afterRateChange)))
            .add("compounding",
                 in.compoundingPerYear == 0 ? in.paymentsPerYear : in.compoundingPerYear)
            .add("interest_only", in.interestOnly)
            .add("extra_effect", quoted(extraEffectName(in.extraEffect)))
            .add("repayment", quoted(repaymentName(in.repayment)))
            .add("fees", fees)
            .add("financed_fee", money(in.financedFee))
            .add("periodic_fee", money(in.periodicFee))
            .done();
    // The members about extras are null when there are none; a balloon of 0 and an unset raised
    // payment are null too.
    JsonObject totalsObject;
    totalsObject.add("period_rate", shortestNumber(s.periodRate))
        .add("regular_payment", money(t.regularPayment))
        .add("payments_scheduled", t.paymentsScheduled)
        .add("payments_made", t.paymentsMade)
        .add("total_paid", money(t.totalPaid))
        .add("total_interest", money(t.totalInterest))
        .add("total_extra", money(t.totalExtra))
        .add("payoff_date", date(t.payoffDate))
        .add("balloon", t.balloon != 0 ? money(t.balloon) : "null")
        .add("has_extras", t.hasExtras)
        .add("interest_without_extras", t.hasExtras ? money(t.interestWithoutExtras) : "null")
        .add("payments_without_extras",
             t.hasExtras ? std::to_string(t.paymentsWithoutExtras) : "null")
        .add("interest_saved", t.hasExtras ? money(t.interestSaved) : "null")
        .add("payments_saved", t.hasExtras ? std::to_string(t.paymentsSaved) : "null")
        .add("level_payment_raised_from",
             t.levelPaymentRaisedFrom ? money(*t.levelPaymentRaisedFrom) : "null")
        .add("first_negative_amortization", t.firstNegativeAmortization != 0
                                                ? std::to_string(t.firstNegativeAmortization)
                                                : "null")
        .add("last_regular_payment", t.lastRegularPayment ? money(*t.lastRegularPayment) : "null");
    // The cost members follow in the order costTotalsJson gives them.
    for (const auto& [name, value] : costTotalsJson(t, creditCost(in, s)))
        totalsObject.add(name, value);
    // A payoff quote is added only when a payoff date was given.
    if (in.payoffDate)
        totalsObject.add("payoff", payoffJson(payoffQuote(in, s, *in.payoffDate)));
    // The replay members appear only when the schedule replayed payments made.
    if (s.replaysPayments)
        totalsObject.add("paid_to_date", money(t.paidToDate))
            .add("interest_to_date", money(t.interestToDate))
            .add("unpaid_interest", money(t.unpaidInterest))
            .add("balance_after_payments", money(t.balanceAfterPayments));
    const std::string totals = totalsObject.done();
    // The rows go straight into the answer's text: they are nearly all of it.
    std::string text = "{\"inputs\":" + withPaymentsMade(withCalendarInputs(inputs, in), in);
    text += ",\"totals\":";
    text += withMember(totals, "last_payment", money(t.lastPayment));
    text += ",\"rows\":";
    // Rows and years are appended to the text in place rather than built as separate strings.
    appendScheduleRowsJson(text, s);
    text += ",\"years\":";
    appendScheduleYearsJson(text, s);
    text += '}';
    return text;
}

// Writes three blocks: caption and value lines for inputs and totals, the cost of the credit, then
// the rows as right-aligned columns, each block followed by an empty line.
void writeScheduleTable(std::ostream& out, const ScheduleInputs& in, const Schedule& s,
                        char separator) {
    const ScheduleTotals& t = s.totals;
    // First, since it can refuse (a cost beyond the cents): nothing is written then.
    const CreditCost credit = creditCost(in, s);
    // Every amount in the table is written with the chosen decimal separator.
    const auto amount = [&](Money cents) { return withSeparator(formatMoney(cents), separator); };
    // An empty caption marks a line that continues the one above it.
    std::vector<std::pair<std::string, std::string>> lines = {
        {"Loan", amount(in.loan)},
        {"Annual rate", formatDecimalRate(in.annualRate, separator) + " %"},
        {"Payments per year", std::to_string(in.paymentsPerYear)},
        {"Number of payments", std::to_string(in.payments)},
        {"Loan date", formatIsoDate(in.loanDate)},
        {"Timing", in.timing == PaymentTiming::Begin ? "beginning of period" : "end of period"},
        {"Regular payment", amount(t.regularPayment)},
    };
    // A rounded level payment too small to reduce the balance was raised: say so.
    if (t.levelPaymentRaisedFrom)
        lines.emplace_back("", "raised from " + amount(*t.levelPaymentRaisedFrom) +
                                   ", which would not reduce the balance");
    if (showsCalendar(in)) {
        lines.emplace_back("Day count", dayCountName(in.dayCount));
        if (in.firstPayment)
            lines.emplace_back("First payment", formatIsoDate(*in.firstPayment));
        lines.emplace_back("Rounding", roundingRuleName(in.rounding));
        lines.emplace_back("Odd interest", oddInterestName(in.oddInterest));
        // Within the calendar lines, odd days is the only one left out while at its default.
        if (in.oddDays != OddDays::Period)
            lines.emplace_back("Odd days", std::string("/ ") + oddDaysName(in.oddDays));
    }
    if (in.extra.amount > 0)
        lines.emplace_back("Extra payment",
                           amount(in.extra.amount) + " with payments " +
                               std::to_string(in.extra.from) + " to " +
                               std::to_string(in.extra.to == 0 ? in.payments : in.extra.to));
    for (const LumpSum& lump : in.lumps)
        lines.emplace_back("One-off extra", amount(lump.amount) + " with payment " +
                                                std::to_string(lump.paymentNumber));
    for (const RateChange& change : in.rateChanges)
        lines.emplace_back("Rate change",
                           formatDecimalRate(change.rate, separator) + " % from " +
                               (change.fromDate ? formatIsoDate(*change.fromDate)
                                                : "payment " + std::to_string(change.fromPayment)));
    // The rule after a rate change is shown only when there are rate changes.
    if (!in.rateChanges.empty())
        lines.emplace_back("After a rate change", in.afterRateChange == AfterRateChange::Term
                                                      ? "the payment stays"
                                                      : "the payment is recomputed");
    // A compounding is shown only when it was given and differs from the payments per year.
    if (in.compoundingPerYear != 0 && in.compoundingPerYear != in.paymentsPerYear)
        lines.emplace_back("Compounding", std::to_string(in.compoundingPerYear) + " times a year");
    if (in.interestOnly > 0)
        lines.emplace_back("Interest only", "payments 1 to " + std::to_string(in.interestOnly));
    if (in.extraEffect == ExtraEffect::Payment)
        lines.emplace_back("Extras", "lower the payment");
    if (in.repayment == Repayment::EqualPrincipal)
        lines.emplace_back("Repayment", "equal principal");
    if (s.replaysPayments) {
        lines.emplace_back("Interest method", interestMethodName(in.interestMethod));
        lines.emplace_back("After the payments", in.afterPayments == AfterPayments::Term
                                                     ? "the payment stays"
                                                     : "the payment is recomputed");
    }
    lines.emplace_back("Payments made", std::to_string(t.paymentsMade));
    lines.emplace_back("Total paid", amount(t.totalPaid));
    lines.emplace_back("Total interest", amount(t.totalInterest));
    lines.emplace_back("Payoff date", formatIsoDate(t.payoffDate));
    // A balloon takes the place of the last payment line.
    if (t.balloon != 0)
        lines.emplace_back("Balloon payment", amount(t.balloon));
    else if (showsCalendar(in))
        lines.emplace_back("Last payment", amount(t.lastPayment));
    if (t.firstNegativeAmortization != 0)
        lines.emplace_back("Negative amortization",
                           "from payment " + std::to_string(t.firstNegativeAmortization));
    if (t.lastRegularPayment)
        lines.emplace_back("Last regular payment", amount(*t.lastRegularPayment));
    if (t.hasExtras) {
        lines.emplace_back("Total extra", amount(t.totalExtra));
        lines.emplace_back("Interest saved", amount(t.interestSaved));
        lines.emplace_back("Payments saved", std::to_string(t.paymentsSaved));
    }
    if (s.replaysPayments) {
        lines.emplace_back("Paid to date", amount(t.paidToDate));
        lines.emplace_back("Interest to date", amount(t.interestToDate));
        // Unpaid interest is shown only for the US rule.
        if (in.interestMethod == InterestMethod::UsRule)
            lines.emplace_back("Unpaid interest", amount(t.unpaidInterest));
        lines.emplace_back("Balance after payments", amount(t.balanceAfterPayments));
    }
    if (in.payoffDate) {
        const PayoffQuote quote = payoffQuote(in, s, *in.payoffDate);
        lines.emplace_back("Payoff on " + formatIsoDate(quote.date), amount(quote.amount));
        lines.emplace_back("  Balance", amount(quote.balance));
        lines.emplace_back("  Accrued interest", amount(quote.accruedInterest));
        lines.emplace_back("  Per diem", amount(quote.perDiem));
    }
    // Values start in column 21, or further right when a long caption needs it.
    std::size_t valueColumn = 20;
    // Values start at least two columns past the longest caption: "Balance after payments", 22
    // characters, moves them to column 25.
    for (const auto& line : lines)
        valueColumn = std::max(valueColumn, line.first.size() + 2);
    for (const auto& [caption, value] : lines)
        out << caption << std::string(valueColumn - caption.size(), ' ') << value << '\n';
    out << '\n';

    // The cost of the credit, for the contract (extras left out), in a block of its own:
    // its captions are longer.
    std::vector<std::pair<std::string, std::string>> cost;
    for (const Money fee : in.fees)
        cost.emplace_back("Upfront fee", amount(fee));
    if (in.financedFee != 0)
        cost.emplace_back("Financed fee", amount(in.financedFee));
    if (in.periodicFee != 0)
        cost.emplace_back("Periodic fee", amount(in.periodicFee) + " with every payment");
    for (auto& line : costTotalsLines(t, credit, separator))
        cost.push_back(std::move(line));
    for (const auto& [caption, value] : cost)
        out << caption << std::string(22 - caption.size(), ' ') << value << '\n';
    out << '\n';

    // Every cell's text first, so each column can be as wide as its widest text.
    // A periodic fee has its column after the payment; with the calendar's inputs the
    // period's days follow the date (inserted last, so the fee's place is counted without it).
    const bool feeColumn = hasFeeColumn(s);
    // One row of titles followed by one row of texts per schedule row; all rows get the same
    // columns.
    std::vector<std::vector<std::string>> cells;
    cells.reserve(s.rows.size() + 1);
    cells.emplace_back(kScheduleColumnTitles.begin(), kScheduleColumnTitles.end());
    if (feeColumn)
        cells.back().insert(cells.back().begin() + kFeeColumn, kFeeColumnTitle);
    if (s.showsDays)
        cells.back().insert(cells.back().begin() + 2, kScheduleDaysTitle);
    // Replayed schedules take their titles and row texts from the replay functions instead; from
    // column 4 up to the last one the separator is applied.
    if (s.replaysPayments) {
        cells.back() = replayColumnTitles(s);
        for (const ScheduleRow& row : s.rows) {
            std::vector<std::string>& line = cells.emplace_back(replayRowTexts(s, row));
            for (std::size_t c = 4; c + 1 < line.size(); ++c)
                line[c] = withSeparator(line[c], separator);
        }
    }
    for (const ScheduleRow& row : s.rows) {
        // Only one of the two row sets is ever added: this loop stops at once for a replayed
        // schedule.
        if (s.replaysPayments)
            break;
        const auto texts = scheduleRowTexts(row);
        std::vector<std::string>& line = cells.emplace_back(texts.begin(), texts.end());
        // The separator goes into columns 2 through kScheduleRateColumn before the inserts, so
        // these indexes are those of scheduleRowTexts.
        for (std::size_t c = 2; c <= kScheduleRateColumn; ++c)
            line[c] = withSeparator(line[c], separator);
        if (feeColumn)
            line.insert(line.begin() + kFeeColumn, withSeparator(formatMoney(row.fee), separator));
        if (s.showsDays)
            line.insert(line.begin() + 2, std::to_string(row.days));
    }
    // The column count comes from the title row.
    std::vector<std::size_t> width(cells.front().size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < width.size(); ++c)
            width[c] = std::max(width[c], line[c].size());
    std::string text;
    for (const auto& line : cells) {
        text.clear();
        for (std::size_t c = 0; c < width.size(); ++c) {
            if (c > 0)
                text += "  ";
            const std::string& cell = line[c];
            // The last column is the note: it gets no padding, unlike the right-aligned columns
            // before it.
            if (c == width.size() - 1) { // the note, left-aligned and last
                text += cell;
            } else {
                text.append(width[c] - cell.size(), ' ');
                text += cell;
            }
        }
        // Trailing spaces are trimmed, so a row with an empty note ends at its last value.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    }
}

void writeScheduleAs(ScheduleFormat format, const ScheduleInputs& inputs, const Schedule& schedule,
                     char separator, std::ostream& out, std::ostream& err) {
    // The calendar notice goes to err and is flushed before any output, whatever the format.
    if (const auto notice = calendarNotice(inputs))
        err << "pelmora-calc: " << *notice << '\n' << std::flush;
    switch (format) {
    case ScheduleFormat::table:
        writeScheduleTable(out, inputs, schedule, separator);
        break;
    case ScheduleFormat::csv:
        writeScheduleCsv(out, schedule);
        break;
    case ScheduleFormat::json:
        out << scheduleJson(inputs, schedule) << '\n';
        break;
    }
    out << std::flush;
}

// Fields not given on the command line take the LoanFields defaults, and frek comes from the
// frequency item. Returns 0 after writing the schedule and 1 after writing an error to err.
int runScheduleCommand(const CalculationOptions& calculation, const ScheduleOptions& options,
                       char separator, std::ostream& out, std::ostream& err) {
    const LoanFields start;
    ScheduleFieldTexts fields{calculation.loan.value_or(start.loan),
                              calculation.periods.value_or(start.per),
                              calculation.rate.value_or(start.rat),
                              calculation.payment.value_or(start.pmt), calculation.frequency->frek};
    try {
        const ScheduleInputs inputs = scheduleInputsFrom(fields, options.texts, separator);
        const Schedule schedule = computeSchedule(inputs);
        writeScheduleAs(options.format, inputs, schedule, separator, out, err);
        return 0;
    } catch (const ScheduleError& error) {
        // A ScheduleError is caught first so its message gets the payment numbers as typed.
        err << "pelmora-calc: " << messageAsTyped(error, options.texts) << '\n' << std::flush;
        return 1;
    } catch (const CalcError& error) {
        err << "pelmora-calc: " << error.what() << '\n' << std::flush;
        return 1;
    }
}

// Always answers one JSON object with payoff, error and field members, exactly one of payoff and
// error being null. The payoff date is checked before the schedule is computed.
std::string payoffResponse(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                           char separator) {
    try {
        const ScheduleInputs inputs = scheduleInputsFrom(fields, texts, separator);
        if (!inputs.payoffDate)
            return "{\"payoff\":null,\"error\":\"The op payoff needs the key payoff, the date "
                   "(YYYY-MM-DD)\",\"field\":\"payoff\"}";
        const Schedule schedule = computeSchedule(inputs);
        return "{\"payoff\":" + payoffJson(payoffQuote(inputs, schedule, *inputs.payoffDate)) +
               ",\"error\":null,\"field\":null}";
    } catch (const ScheduleError& error) {
        // An empty field name, as for Schedule, is written as null.
        const std::string field = protocolFieldName(error.field(), error.index());
        return "{\"payoff\":null,\"error\":" + quoted(messageAsTyped(error, texts)) +
               ",\"field\":" + (field.empty() ? "null" : quoted(field)) + "}";
    } catch (const CalcError& error) {
        return "{\"payoff\":null,\"error\":" + quoted(error.what()) + ",\"field\":null}";
    }
}

// Answers the same way as payoffResponse, with the whole schedule JSON under schedule when there
// is no error.
std::string scheduleResponse(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                             char separator) {
    try {
        const ScheduleInputs inputs = scheduleInputsFrom(fields, texts, separator);
        const Schedule schedule = computeSchedule(inputs);
        return "{\"schedule\":" + scheduleJson(inputs, schedule) +
               ",\"error\":null,\"field\":null}";
    } catch (const ScheduleError& error) {
        const std::string field = protocolFieldName(error.field(), error.index());
        return "{\"schedule\":null,\"error\":" + quoted(messageAsTyped(error, texts)) +
               ",\"field\":" + (field.empty() ? "null" : quoted(field)) + "}";
    } catch (const CalcError& error) {
        return "{\"schedule\":null,\"error\":" + quoted(error.what()) + ",\"field\":null}";
    }
}

} // namespace pelmora::cli
