#include "CashFlowCsv.h"

#include "CalcError.h"
#include "CsvText.h"
#include "MessageQuote.h"
#include "Schedule.h"

#include <cstring>

namespace pelmora {

namespace {

std::string_view trimmed(std::string_view text) {
    text = spacesTrimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitsAt(const char* at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (at[i] - '0');
    return value;
}

// The line as a statement exports it, "2024-01-31,-269.50" (a CR at its end taken off):
// read directly, without the general reading's trimming and messages. An amount of up to
// 15 whole digits and two decimals cannot leave Money's range. Any other line, a date
// that does not exist among them, is left to the general reading, which gives the same
// flow or names what is wrong.
bool readPlainLine(std::string_view line, CashFlow& flow) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const char* text = line.data();
    const std::size_t size = line.size();
    if (size < 12 || text[4] != '-' || text[7] != '-' || text[10] != ',')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i]))
            return false;
    std::size_t i = 11;
    const bool negative = text[i] == '-';
    if (negative)
        ++i;
    const std::size_t wholeStart = i;
    Money cents = 0;
    while (i < size && isDigit(text[i]) && i - wholeStart < 15)
        cents = cents * 10 + (text[i++] - '0');
    if (i == wholeStart)
        return false;
    cents *= 100;
    if (i < size && text[i] == '.') {
        const std::size_t decimals = size - i - 1;
        if (decimals < 1 || decimals > 2 || !isDigit(text[i + 1]) ||
            (decimals == 2 && !isDigit(text[i + 2])))
            return false;
        cents += (text[i + 1] - '0') * 10 + (decimals == 2 ? text[i + 2] - '0' : 0);
        i = size;
    }
    if (i != size)
        return false;
    const int y = digitsAt(text, 4);
    const std::chrono::year_month_day date{
        std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(digitsAt(text + 5, 2))},
        std::chrono::day{static_cast<unsigned>(digitsAt(text + 8, 2))}};
    if (y < 1 || !date.ok())
        return false;
    flow.date = date;
    flow.amount = negative ? -cents : cents;
    return true;
}

} // namespace

std::vector<CashFlow> parseCashFlowsCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<CashFlow> flows;
    // A statement's line is some 20 bytes: about one allocation for the whole file.
    flows.reserve(text.size() / 20 + 1);
    int lineNumber = 0;
    bool anyLine = false;
    while (!text.empty()) {
        const void* newline = std::memchr(text.data(), '\n', text.size());
        const std::size_t end =
            newline != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data())
                : std::string_view::npos;
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (CashFlow flow; readPlainLine(line, flow)) {
            anyLine = true;
            flows.push_back(flow);
            continue;
        }
        if (trimmed(line).empty())
            continue;
        // Built only for a message: a string per line would cost more than the reading.
        const auto where = [&] { return "line " + std::to_string(lineNumber) + ": "; };
        const std::size_t comma = line.find(',');
        const std::string_view date = trimmed(line.substr(0, comma));
        if (!anyLine && !startsWithDigit(date)) {
            anyLine = true; // a header such as "date,amount"
            continue;
        }
        anyLine = true;
        if (comma == std::string_view::npos)
            throw CalcError(where() + "a line must be date,amount, not " +
                            quotedForMessage(trimmed(line), '\''));
        const std::string_view amount = trimmed(line.substr(comma + 1));
        if (amount.find(',') != std::string_view::npos)
            throw CalcError(where() + "a line must be date,amount, with two fields only");
        CashFlow flow;
        try {
            flow.date = parseIsoDate(date);
            flow.amount = parseMoney(amount, '.');
        } catch (const CalcError& problem) {
            throw CalcError(where() + problem.what());
        }
        flows.push_back(flow);
    }
    if (flows.empty())
        throw CalcError("there are no cash flows (lines of date,amount) in it");
    return flows;
}

} // namespace pelmora
