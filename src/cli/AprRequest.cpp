/*
 * Reads the "flows" and "unit_period" keys of a JSON Lines apr request into an AprRequest, one key
 * per call to parseAprKey, which returns a message naming the offending key or item instead of
 * throwing. isAprKey tells the caller which keys belong to this op. Amounts are turned into cents
 * through their text, so a decimal stays exact as written.
 */
#include "AprRequest.h"

#include "core/CalcError.h"
#include "core/Schedule.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace pelmora::cli {

namespace {

// A JSON number as cents. The shortest text that reads back as the parsed double is the
// number as written for any amount with up to 15 digits, so 269.5 is 26950 cents exactly.
Money amountOf(const nlohmann::json& value) {
    std::string text;
    // An integer is dumped as written, so a large whole amount never passes through a double and
    // loses digits.
    if (value.is_number_integer()) {
        text = value.dump();
    } else {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        text.assign(buffer, written.ptr);
    }
    // '.' is JSON's own decimal point, independent of any separator the user chose.
    return parseMoney(text, '.');
}

} // namespace

bool isAprKey(std::string_view key) {
    return key == "flows" || key == "unit_period";
}

std::optional<std::string> parseAprKey(const std::string& key, const nlohmann::json& value,
                                       AprRequest& request) {
    // The names accepted are the ones --unit-period takes, through the same unitPeriodByName.
    if (key == "unit_period") {
        if (!value.is_string())
            return "unit_period must be a string, not " + std::string(value.type_name());
        const auto unit = unitPeriodByName(value.get_ref<const std::string&>());
        if (!unit)
            return "unit_period must be \"month\", \"half-month\", \"week\", \"two-weeks\" or "
                   "\"day\"";
        request.unitPeriod = *unit;
        return std::nullopt;
    }
    // Any key other than unit_period is read as flows, so the caller must pass only keys isAprKey
    // accepts.
    if (!value.is_array())
        return "flows must be an array of {\"date\": \"YYYY-MM-DD\", \"amount\": number}, not " +
               std::string(value.type_name());
    // A repeated flows key replaces the earlier list rather than adding to it.
    request.flows.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& item = value[i];
        const std::string where = "flows[" + std::to_string(i) + "]";
        // Exactly these two keys: an item with an extra key is refused too.
        if (!item.is_object() || !item.contains("date") || !item.contains("amount") ||
            item.size() != 2)
            return where + " must be {\"date\": \"YYYY-MM-DD\", \"amount\": number}";
        const nlohmann::json& date = item["date"];
        const nlohmann::json& amount = item["amount"];
        if (!date.is_string())
            return where + ".date must be a string, not " + std::string(date.type_name());
        if (!amount.is_number())
            return where + ".amount must be a number, not " + std::string(amount.type_name());
        // A bad date or amount text raises CalcError, which becomes a message prefixed with the
        // item's position, such as "flows[2]: ...".
        try {
            request.flows.push_back(
                {parseIsoDate(date.get_ref<const std::string&>()), amountOf(amount)});
        } catch (const CalcError& problem) {
            return where + ": " + problem.what();
        }
    }
    return std::nullopt;
}

} // namespace pelmora::cli
