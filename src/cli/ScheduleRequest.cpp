/*
 * Turns the keys of a JSON Lines "schedule" request into the same ScheduleTexts that the
 * command-line options fill, and checks which fields the op accepts. parseScheduleKey dispatches
 * on the key. Calendar keys go to parseCalendarKey, array and count keys go to the helpers in the
 * anonymous namespace, and every other key must hold a string read by the option parsers the
 * command line shares. Each reader returns the problem's text instead of throwing. Amounts and
 * rates stay texts here, so they are read later like the options' texts.
 */
#include "ScheduleRequest.h"

#include "JsonQuote.h"

#include "core/MessageQuote.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace pelmora::cli {

// Each key listed here has a branch in parseScheduleKey; the calendar keys come in through
// isCalendarKey.
bool isScheduleKey(std::string_view key) {
    return key == "loan_date" || key == "timing" || key == "extra" || key == "lumps" ||
           key == "rate_changes" || key == "after_rate_change" || key == "compounding" ||
           key == "interest_only" || key == "extra_effect" || key == "repayment" || key == "fees" ||
           key == "financed_fee" || key == "periodic_fee" || key == "payments_made" ||
           key == "interest_method" || key == "after_payments" || isCalendarKey(key);
}

namespace {

// A rate given as a JSON number is read back from its shortest decimal form (6.5 for the
// double nearest 6.5), which is the text typed for any rate of up to 15 significant
// digits; a string is read as the fields are.
std::optional<std::string> rateText(const nlohmann::json& value, std::string& text) {
    // A string is passed on unchecked, as a text to be read with the other amounts when the inputs
    // are built.
    if (value.is_string()) {
        text = value.get<std::string>();
        return std::nullopt;
    }
    // The returned text only flags the failure: callers test it for presence and write their own
    // message with the JSON type name.
    if (!value.is_number())
        return "a number";
    // Integers are dumped as their digits, so 7 stays "7" and never passes through a double.
    if (value.is_number_integer()) {
        text = value.dump();
        return std::nullopt;
    }
    // Without a format, to_chars writes the shortest text that reads back to the same double, with
    // a full stop whatever the locale, e.g. "0.1" for the double nearest 0.1.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    text.assign(buffer, result.ptr);
    return std::nullopt;
}

std::optional<std::string> parseRateChanges(const nlohmann::json& value, ScheduleTexts& texts) {
    const char* form = "rate_changes must be an array of {\"from\": N or \"YYYY-MM-DD\", "
                       "\"rate\": number}";
    if (!value.is_array())
        return std::string(form) + ", not " + value.type_name();
    // Clearing first makes a repeated key replace the list read before instead of appending to it.
    texts.rateChanges.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& item = value[i];
        const std::string name = "rate_changes[" + std::to_string(i) + "]";
        // Exactly the two keys: {"from": 3, "rate": 5, "note": ""} has both, yet the size check
        // refuses it.
        if (!item.is_object() || !item.contains("from") || !item.contains("rate") ||
            item.size() != 2)
            return name + " must be {\"from\": N or \"YYYY-MM-DD\", \"rate\": number}";
        RateChangeText change;
        const nlohmann::json& from = item["from"];
        // A string is kept as the date text, unchecked here. An integer of 1 or more is a payment
        // number, and one past the int range, such as 5000000000, becomes kBeyondAnyPayment. Zero,
        // negatives and 2.5 are refused.
        if (from.is_string())
            change.fromDate = from.get<std::string>();
        else if (from.is_number_integer() && from.get<long long>() >= 1)
            change.fromPayment = from.get<long long>() > kBeyondAnyPayment
                                     ? kBeyondAnyPayment
                                     : static_cast<int>(from.get<long long>());
        else
            return name + ".from must be a payment number of 1 or more or a date \"YYYY-MM-DD\"";
        // rateText fails only for values that are neither number nor string, such as true or null;
        // the message names that type.
        if (rateText(item["rate"], change.rate))
            return name + ".rate must be a number, not " + std::string(item["rate"].type_name());
        texts.rateChanges.push_back(change);
    }
    return std::nullopt;
}

// [{"date": "YYYY-MM-DD", "amount": "1250.00" or 1250}, ...]; the texts are read when
// the inputs are built, so their problems name the payment.
std::optional<std::string> parsePaymentsMade(const nlohmann::json& value, ScheduleTexts& texts) {
    const char* form = "{\"date\": \"YYYY-MM-DD\", \"amount\": number}";
    if (!value.is_array())
        return std::string("payments_made must be an array of ") + form + ", not " +
               value.type_name();
    // As with rate changes, a repeated key replaces the earlier list.
    texts.paymentsMade.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& item = value[i];
        const std::string name = "payments_made[" + std::to_string(i) + "]";
        // The date must be a string, but the amount may be a string or a number, so both 1250 and
        // "1250.00" pass and are read as texts later.
        if (!item.is_object() || item.size() != 2 || !item.contains("date") ||
            !item.contains("amount") || !item["date"].is_string())
            return name + " must be " + form;
        std::string amount;
        if (rateText(item["amount"], amount))
            return name + ".amount must be a number, not " +
                   std::string(item["amount"].type_name());
        texts.paymentsMade.emplace_back(item["date"].get<std::string>(), amount);
    }
    return std::nullopt;
}

// Accepts integers from 0 to the int maximum, e.g. 12. Values such as -1, 2.5 or "12" are refused,
// shown through valueForMessage.
std::optional<std::string> countKey(const std::string& key, const nlohmann::json& value,
                                    int& target) {
    if (!value.is_number_integer() || value.get<long long>() < 0 ||
        value.get<long long>() > kBeyondAnyPayment)
        return key + " must be a whole number of 0 or more, not " + valueForMessage(value);
    // The range check above keeps this cast within int.
    target = static_cast<int>(value.get<long long>());
    return std::nullopt;
}

// Engages the optional only when the value passes. A typed 0 is therefore stored as an engaged 0,
// to be refused later like any unlisted compounding, and a bad value leaves the earlier setting as
// it was.
std::optional<std::string> countKey(const std::string& key, const nlohmann::json& value,
                                    std::optional<int>& target) {
    int count = 0;
    if (auto problem = countKey(key, value, count))
        return problem;
    target = count;
    return std::nullopt;
}

} // namespace

std::optional<std::string> parseScheduleKey(const std::string& key, const nlohmann::json& value,
                                            ScheduleTexts& texts) {
    // Calendar keys are routed before any of the type checks below, which would otherwise demand a
    // string.
    if (isCalendarKey(key))
        return parseCalendarKey(key, value, texts.calendar);
    // Each lump text is parsed now. Its problem follows the index and the quoted text, then the
    // parser's own message.
    if (key == "lumps") {
        if (!value.is_array())
            return "lumps must be an array of \"N=AMOUNT\" texts, not " +
                   std::string(value.type_name());
        texts.lumps.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                return "lumps[" + std::to_string(i) + "] must be a string, not " +
                       std::string(value[i].type_name());
            const auto& text = value[i].get_ref<const std::string&>();
            auto lump = parseLumpText(text);
            if (auto* problem = std::get_if<std::string>(&lump))
                return "lumps[" + std::to_string(i) + "] " + quotedForMessage(text, '\'') + " " +
                       *problem;
            texts.lumps.push_back(std::get<LumpText>(lump));
        }
        return std::nullopt;
    }
    if (key == "rate_changes")
        return parseRateChanges(value, texts);
    if (key == "payments_made")
        return parsePaymentsMade(value, texts);
    if (key == "compounding")
        return countKey(key, value, texts.compounding);
    if (key == "interest_only")
        return countKey(key, value, texts.interestOnly);
    // Fee amounts are only checked to be strings; a number such as 25 is refused here, unlike a
    // payments_made amount.
    if (key == "fees") {
        if (!value.is_array())
            return "fees must be an array of amount texts, not " + std::string(value.type_name());
        texts.fees.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                return "fees[" + std::to_string(i) + "] must be a string, not " +
                       std::string(value[i].type_name());
            texts.fees.push_back(value[i].get<std::string>());
        }
        return std::nullopt;
    }
    // Every key not handled above must hold a string, so a wrong type is reported before the key's
    // own form is checked.
    if (!value.is_string())
        return key + " must be a string, not " + std::string(value.type_name());
    const auto& text = value.get_ref<const std::string&>();
    if (key == "loan_date") {
        // The loan date stays text here; it is read when the inputs are built.
        texts.loanDate = text;
    } else if (key == "timing") {
        const auto timing = parseTiming(text);
        if (!timing)
            return "timing must be \"begin\" or \"end\"";
        texts.timing = *timing;
    } else if (key == "financed_fee") {
        texts.financedFee = text;
    } else if (key == "periodic_fee") {
        texts.periodicFee = text;
    } else if (key == "extra") {
        auto extra = parseExtraText(text);
        if (auto* problem = std::get_if<std::string>(&extra))
            return "extra " + quotedForMessage(text, '\'') + " " + *problem;
        texts.extra = std::get<ExtraText>(extra);
    } else if (key == "after_rate_change") {
        const auto rule = parseAfterRateChange(text);
        if (!rule)
            return "after_rate_change must be \"payment\" or \"term\"";
        texts.afterRateChange = *rule;
    } else if (key == "extra_effect") {
        const auto effect = parseExtraEffect(text);
        if (!effect)
            return "extra_effect must be \"term\" or \"payment\"";
        texts.extraEffect = *effect;
    } else if (key == "interest_method") {
        const auto method = parseInterestMethod(text);
        if (!method)
            return "interest_method must be \"actuarial\" or \"us-rule\"";
        texts.interestMethod = method;
    } else if (key == "after_payments") {
        const auto rule = parseAfterPayments(text);
        if (!rule)
            return "after_payments must be \"term\" or \"payment\"";
        texts.afterPayments = rule;
    } else if (key == "repayment") {
        const auto repayment = parseRepayment(text);
        if (!repayment)
            return "repayment must be \"level\" or \"equal-principal\"";
        texts.repayment = *repayment;
    }
    return std::nullopt;
}

// Stops at the first field outside the list and names it; an empty list of fields passes.
std::optional<std::string>
checkScheduleFields(const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [name, text] : fields)
        if (name != "loan" && name != "per" && name != "rat" && name != "pmt" && name != "frek")
            return "field \"" + name +
                   "\" does not go with op \"schedule\" (loan, per, rat, pmt and frek do)";
    return std::nullopt;
}

} // namespace pelmora::cli
