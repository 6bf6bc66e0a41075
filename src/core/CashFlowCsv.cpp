#include "CashFlowCsv.h"

#include "CalcError.h"
#include "MessageQuote.h"
#include "Schedule.h"

namespace pelmora {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

bool startsWithDigit(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

} // namespace

std::vector<CashFlow> parseCashFlowsCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<CashFlow> flows;
    int lineNumber = 0;
    bool anyLine = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (trimmed(line).empty())
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t comma = line.find(',');
        const std::string_view date = trimmed(line.substr(0, comma));
        if (!anyLine && !startsWithDigit(date)) {
            anyLine = true; // a header such as "date,amount"
            continue;
        }
        anyLine = true;
        if (comma == std::string_view::npos)
            throw CalcError(where + "a line must be date,amount, not " +
                            quotedForMessage(trimmed(line), '\''));
        const std::string_view amount = trimmed(line.substr(comma + 1));
        if (amount.find(',') != std::string_view::npos)
            throw CalcError(where + "a line must be date,amount, with two fields only");
        CashFlow flow;
        try {
            flow.date = parseIsoDate(date);
            flow.amount = parseMoney(amount, '.');
        } catch (const CalcError& problem) {
            throw CalcError(where + problem.what());
        }
        flows.push_back(flow);
    }
    if (flows.empty())
        throw CalcError("there are no cash flows (lines of date,amount) in it");
    return flows;
}

} // namespace pelmora
