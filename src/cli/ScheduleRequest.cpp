#include "ScheduleRequest.h"

#include <nlohmann/json.hpp>

namespace pelmora::cli {

bool isScheduleKey(std::string_view key) {
    return key == "loan_date" || key == "timing" || key == "extra" || key == "lumps" ||
           isCalendarKey(key);
}

std::optional<std::string> parseScheduleKey(const std::string& key, const nlohmann::json& value,
                                            ScheduleTexts& texts) {
    if (isCalendarKey(key))
        return parseCalendarKey(key, value, texts.calendar);
    if (key == "lumps") {
        if (!value.is_array())
            return "lumps must be an array of \"N=AMOUNT\" texts, not " +
                   std::string(value.type_name());
        texts.lumps.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                return "lumps[" + std::to_string(i) + "] must be a string, not " +
                       std::string(value[i].type_name());
            auto lump = parseLumpText(value[i].get_ref<const std::string&>());
            if (auto* problem = std::get_if<std::string>(&lump))
                return *problem;
            texts.lumps.push_back(std::get<LumpText>(lump));
        }
        return std::nullopt;
    }
    if (!value.is_string())
        return key + " must be a string, not " + std::string(value.type_name());
    const auto& text = value.get_ref<const std::string&>();
    if (key == "loan_date") {
        texts.loanDate = text;
    } else if (key == "timing") {
        const auto timing = parseTiming(text);
        if (!timing)
            return "timing must be \"begin\" or \"end\"";
        texts.timing = *timing;
    } else if (key == "extra") {
        auto extra = parseExtraText(text);
        if (auto* problem = std::get_if<std::string>(&extra))
            return *problem;
        texts.extra = std::get<ExtraText>(extra);
    }
    return std::nullopt;
}

std::optional<std::string>
checkScheduleFields(const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [name, text] : fields)
        if (name != "loan" && name != "per" && name != "rat" && name != "pmt" && name != "frek")
            return "field \"" + name +
                   "\" does not go with op \"schedule\" (loan, per, rat, pmt and frek do)";
    return std::nullopt;
}

} // namespace pelmora::cli
