/*
 * Turns a computed Schedule into CSV text or JSON text, and reads a date,amount CSV back into cash
 * flows. Money is whole cents shown with a point and two places, dates are ISO text, and rates are
 * scaled integers with the point inserted. scheduleCsv picks its columns by view, fee column and
 * days, and builds the whole text in one reserved string. scheduleRowsJson builds each object with
 * a small writer that keeps member order. Parse problems come out as CalcError with the line
 * number in front.
 */
#include "ScheduleTextToday.h"

#include "core/CalcError.h"
#include "core/MessageQuote.h"
#include "core/ScheduleCsv.h"

#include <cstdio>
#include <vector>

namespace pelmora::text_today {

namespace {

using std::chrono::year_month_day;

// Writes digits right to left from the cent count and puts the point after two of them, with at
// least three digits in all: 5 reads 0.05, and -123456 reads -1234.56.
std::string formatMoney(Money cents) {
    // The magnitude as unsigned, so that the most negative value has one too.
    const bool negative = cents < 0;
    std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : std::uint64_t(cents);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // The place < 3 test forces the zero before the point. The 32-byte buffer holds the 20 digits
    // of a 64-bit magnitude plus the point and the sign.
    for (int place = 0; place < 3 || magnitude != 0; ++place) {
        if (place == 2)
            *--p = '.';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative)
        *--p = '-';
    return std::string(p, end);
}

// The year is zero-padded to four digits and the month and day to two. The 16-byte buffer also
// fits a negative five-digit year.
std::string formatIsoDate(year_month_day date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return buffer;
}

// Scales units down by 10^decimals: units 525 with decimals 2 reads 5.25. Units 5 with decimals 3
// is padded to 0005 and reads 0.005. The negation runs in unsigned, so the most negative units
// value also prints.
std::string formatDecimalRateToday(DecimalRate rate, char decimalSeparator = '.') {
    const bool negative = rate.units < 0;
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(rate.units)
                                                 : static_cast<unsigned long long>(rate.units));
    if (rate.decimals > 0) {
        if (static_cast<int>(digits.size()) <= rate.decimals)
            digits.insert(0, static_cast<std::size_t>(rate.decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(rate.decimals), 1, decimalSeparator);
    }
    return negative ? "-" + digits : digits;
}

std::array<std::string, kScheduleColumnTitles.size()>
scheduleRowTextsToday(const ScheduleRow& row) {
    // Row 0 is the interest line on the loan date. Otherwise balloon wins over negative
    // amortization when both flags are set.
    const char* note = row.number == 0              ? "Interest paid on the loan date"
                       : row.isBalloon              ? "Balloon"
                       : row.isNegativeAmortization ? "Negative amortization"
                                                    : "";
    return {std::to_string(row.number),       formatIsoDate(row.date),
            formatMoney(row.payment),         formatMoney(row.interest),
            formatMoney(row.principal),       formatMoney(row.extra),
            formatMoney(row.balance),         formatMoney(row.interestSoFar),
            formatDecimalRateToday(row.rate), note};
}

std::array<std::string, 7> scheduleYearTextsToday(const ScheduleYear& year) {
    return {std::to_string(year.year),  std::to_string(year.paymentCount), formatMoney(year.paid),
            formatMoney(year.interest), formatMoney(year.principal),       formatMoney(year.extra),
            formatMoney(year.balance)};
}

// Quotes a field that holds a comma, quote, CR or LF, and doubles each inner quote, so a"b becomes
// "a""b".
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The texts with the fee's inserted at kFeeColumn.
template <typename Texts> std::vector<std::string> withFee(const Texts& texts, std::string fee) {
    // Copied into a vector so the fee text can be inserted. kFeeColumn must not exceed the number
    // of texts.
    std::vector<std::string> all(texts.begin(), texts.end());
    all.insert(all.begin() + kFeeColumn, std::move(fee));
    return all;
}

// Joins the texts with commas and ends each line with CRLF. The quoting test is repeated here, so
// a plain field is appended without building a temporary string.
template <typename Texts> void appendCsvLine(std::string& out, const Texts& texts) {
    bool first = true;
    for (const auto& text : texts) {
        if (!first)
            out += ',';
        first = false;
        const std::string_view view(text);
        if (view.find_first_of(",\"\r\n") == std::string_view::npos)
            out += view;
        else
            out += csvField(view);
    }
    out += "\r\n";
}

// Days go in at index 2, after number and date, and the remaining N-2 texts move one place right.
template <typename Text, std::size_t N>
std::array<std::string, N + 1> withDays(const std::array<Text, N>& texts, std::string days) {
    std::array<std::string, N + 1> line;
    line[0] = texts[0];
    line[1] = texts[1];
    line[2] = std::move(days);
    for (std::size_t c = 2; c < texts.size(); ++c)
        line[c + 1] = texts[c];
    return line;
}

} // namespace

std::string scheduleCsv(const Schedule& schedule) {
    const ScheduleView view = ScheduleView::EveryPayment;
    // Built in one string and written at once: a stream insertion per field costs more
    // than the schedule itself for a long loan.
    std::string out;
    if (view == ScheduleView::ByYear) {
        out.reserve(64 * (schedule.years.size() + 1));
        appendCsvLine(out, kScheduleYearColumnTitles);
        for (const ScheduleYear& year : schedule.years)
            appendCsvLine(out, scheduleYearTextsToday(year));
    } else if (!schedule.showsDays) {
        out.reserve(80 * (schedule.rows.size() + 1));
        if (hasFeeColumn(schedule)) {
            appendCsvLine(out, withFee(kScheduleColumnTitles, kFeeColumnTitle));
            for (const ScheduleRow& row : schedule.rows)
                appendCsvLine(out, withFee(scheduleRowTextsToday(row), formatMoney(row.fee)));
            // Returns here so the plain header below is not appended after the fee layout.
            return out;
        }
        appendCsvLine(out, kScheduleColumnTitles);
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, scheduleRowTextsToday(row));
    } else if (hasFeeColumn(schedule)) {
        // Both: the fee after the payment, then the days after the date, as pelmora-calc's
        // table has them.
        out.reserve(92 * (schedule.rows.size() + 1));
        // Days are inserted at index 2 after the fee is already in, so the fee column ends one
        // place further right than in the fee-only layout.
        const auto feeAndDays = [](std::vector<std::string> texts, std::string days) {
            texts.insert(texts.begin() + 2, std::move(days));
            return texts;
        };
        appendCsvLine(
            out, feeAndDays(withFee(kScheduleColumnTitles, kFeeColumnTitle), kScheduleDaysTitle));
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, feeAndDays(withFee(scheduleRowTextsToday(row), formatMoney(row.fee)),
                                          std::to_string(row.days)));
    } else {
        // The period's days follow the date, as a lender's statement shows them.
        out.reserve(84 * (schedule.rows.size() + 1));
        appendCsvLine(out, withDays(kScheduleColumnTitles, kScheduleDaysTitle));
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, withDays(scheduleRowTextsToday(row), std::to_string(row.days)));
    }
    return out;
}

namespace {

std::string money(Money cents) {
    return '"' + formatMoney(cents) + '"';
}

std::string date(year_month_day d) {
    return '"' + formatIsoDate(d) + '"';
}

// A small writer of one JSON object's members, in order.
class JsonObject {
public:
    // A comma goes before every name except the first, which is known by the text still being just
    // the opening brace. valueText is written raw, so callers pass already-quoted strings or JSON
    // literals.
    JsonObject& add(const char* name, const std::string& valueText) {
        text_ += text_.size() > 1 ? ",\"" : "\"";
        text_ += name;
        text_ += "\":";
        text_ += valueText;
        return *this;
    }
    // Numbers stay unquoted. A const char* value would pick the bool overload over the std::string
    // one, so text values are passed as std::string.
    JsonObject& add(const char* name, long long value) { return add(name, std::to_string(value)); }
    JsonObject& add(const char* name, int value) { return add(name, std::to_string(value)); }
    JsonObject& add(const char* name, bool value) {
        return add(name, std::string(value ? "true" : "false"));
    }
    std::string done() { return text_ + "}"; }

private:
    std::string text_ = "{";
};

} // namespace

// Builds an object of the form {"rows":[...],"years":[...]} with row fields in a fixed order, and
// days only when the schedule shows them. Money and dates are quoted strings, while rates stay
// bare digits.
std::string scheduleRowsJson(const Schedule& s) {
    std::string rows = "[";
    rows.reserve(180 * s.rows.size() + 2);
    for (const ScheduleRow& row : s.rows) {
        if (rows.size() > 1)
            rows += ',';
        JsonObject object;
        object.add("number", row.number).add("date", date(row.date));
        if (s.showsDays)
            object.add("days", row.days);
        rows += object.add("payment", money(row.payment))
                    .add("interest", money(row.interest))
                    .add("principal", money(row.principal))
                    .add("extra", money(row.extra))
                    .add("balance", money(row.balance))
                    .add("interest_so_far", money(row.interestSoFar))
                    .add("balloon", row.isBalloon)
                    .add("rate", formatDecimalRateToday(row.rate))
                    .add("negative_amortization", row.isNegativeAmortization)
                    .add("fee", money(row.fee))
                    .done();
    }
    rows += ']';
    std::string years = "[";
    for (const ScheduleYear& year : s.years) {
        if (years.size() > 1)
            years += ',';
        years += JsonObject()
                     .add("year", year.year)
                     .add("payments", year.paymentCount)
                     .add("paid", money(year.paid))
                     .add("interest", money(year.interest))
                     .add("principal", money(year.principal))
                     .add("extra", money(year.extra))
                     .add("balance", money(year.balance))
                     .done();
    }
    years += ']';
    return JsonObject().add("rows", rows).add("years", years).done();
}

namespace {

// Strips leading spaces and tabs, then trailing spaces, tabs and CR, so CRLF files read. One pair
// of enclosing quotes is then removed, and the inner text is not unescaped.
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

// Reads one date,amount per LF-ended line after skipping a UTF-8 byte-order mark. Blank lines are
// skipped, and so is a first nonblank line whose date field does not start with a digit, which is
// taken as a header.
std::vector<CashFlow> parseCashFlowsCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<CashFlow> flows;
    int lineNumber = 0;
    bool anyLine = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Past the last LF the rest becomes empty and the loop ends, while a final line without an
        // LF is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (trimmed(line).empty())
            continue;
        // Blank lines are counted too, so the number matches the line as an editor shows it.
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t comma = line.find(',');
        const std::string_view date = trimmed(line.substr(0, comma));
        // Only the first nonblank line can be a header, because anyLine is set on it either way.
        if (!anyLine && !startsWithDigit(date)) {
            anyLine = true; // a header such as "date,amount"
            continue;
        }
        anyLine = true;
        if (comma == std::string_view::npos)
            throw CalcError(where + "a line must be date,amount, not " +
                            quotedForMessage(trimmed(line), '\''));
        const std::string_view amount = trimmed(line.substr(comma + 1));
        // A third field shows up as a comma left inside the amount text.
        if (amount.find(',') != std::string_view::npos)
            throw CalcError(where + "a line must be date,amount, with two fields only");
        CashFlow flow;
        // Date or amount errors are thrown again with the line prefix put in front of the parser's
        // own message.
        try {
            flow.date = parseIsoDate(date);
            flow.amount = parseMoney(amount, '.');
        } catch (const CalcError& problem) {
            throw CalcError(where + problem.what());
        }
        flows.push_back(flow);
    }
    // A text of only blank lines or only a header is refused.
    if (flows.empty())
        throw CalcError("there are no cash flows (lines of date,amount) in it");
    return flows;
}

} // namespace pelmora::text_today
