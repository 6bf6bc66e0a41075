#include "ScheduleCsv.h"

#include "DigitText.h"

#include <ostream>
#include <stdexcept>
#include <vector>

namespace pelmora {

namespace {

const char* rowNote(const ScheduleRow& row) {
    return row.number == 0              ? "Interest paid on the loan date"
           : row.isBalloon              ? "Balloon"
           : row.isNegativeAmortization ? "Negative amortization"
                                        : "";
}

} // namespace

std::array<std::string, kScheduleColumnTitles.size()> scheduleRowTexts(const ScheduleRow& row) {
    const char* note = rowNote(row);
    return {std::to_string(row.number),  formatIsoDate(row.date),
            formatMoney(row.payment),    formatMoney(row.interest),
            formatMoney(row.principal),  formatMoney(row.extra),
            formatMoney(row.balance),    formatMoney(row.interestSoFar),
            formatDecimalRate(row.rate), note};
}

std::array<std::string, 7> scheduleYearTexts(const ScheduleYear& year) {
    return {std::to_string(year.year),  std::to_string(year.paymentCount), formatMoney(year.paid),
            formatMoney(year.interest), formatMoney(year.principal),       formatMoney(year.extra),
            formatMoney(year.balance)};
}

bool hasFeeColumn(const Schedule& schedule) {
    for (const ScheduleRow& row : schedule.rows)
        if (row.fee != 0)
            return true;
    return false;
}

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

namespace {

// A field as csvField writes it: quoted only when it needs it.
char* writeCsvField(char* at, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return writeText(at, text);
    *at++ = '"';
    for (const char c : text) {
        if (c == '"')
            *at++ = '"';
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

// A column of the file: its title and how a row's cell is written. The file is its
// columns in order, so a column more is an entry more in csvColumns. A cell takes at
// most kMaxCellChars characters (an amount 22, a rate 48, a note quoted 62).
inline constexpr std::size_t kMaxCellChars = 64;
using CellWriter = char* (*)(char* at, const ScheduleRow& row);
struct CsvColumn {
    const char* title;
    CellWriter write;
};

template <Money ScheduleRow::*amount> char* moneyCell(char* at, const ScheduleRow& row) {
    return writeMoney(at, row.*amount);
}

std::vector<CsvColumn> csvColumns(const Schedule& schedule) {
    const auto& titles = kScheduleColumnTitles;
    std::vector<CsvColumn> columns{
        {titles[0], [](char* at, const ScheduleRow& row) { return writeWhole(at, row.number); }},
        {titles[1], [](char* at, const ScheduleRow& row) { return writeIsoDate(at, row.date); }},
        {titles[2], moneyCell<&ScheduleRow::payment>},
        {titles[3], moneyCell<&ScheduleRow::interest>},
        {titles[4], moneyCell<&ScheduleRow::principal>},
        {titles[5], moneyCell<&ScheduleRow::extra>},
        {titles[6], moneyCell<&ScheduleRow::balance>},
        {titles[7], moneyCell<&ScheduleRow::interestSoFar>},
        {titles[kScheduleRateColumn],
         [](char* at, const ScheduleRow& row) { return writeDecimalRate(at, row.rate); }},
        {titles[kScheduleNoteColumn],
         [](char* at, const ScheduleRow& row) { return writeCsvField(at, rowNote(row)); }},
    };
    // With payments made, the unpaid interest after the balance (inserted first, so the
    // places below are counted without it). Then the fee after the payment, then the kind
    // and the period's days after the date (inserted last, so the fee's place is counted
    // without them), as pelmora-calc's table has them.
    if (schedule.replaysPayments)
        columns.insert(columns.begin() + 7,
                       CsvColumn{kUnpaidInterestTitle, moneyCell<&ScheduleRow::unpaidInterest>});
    if (hasFeeColumn(schedule))
        columns.insert(columns.begin() + kFeeColumn,
                       CsvColumn{kFeeColumnTitle, moneyCell<&ScheduleRow::fee>});
    if (schedule.replaysPayments)
        columns.insert(columns.begin() + 2,
                       CsvColumn{kScheduleKindTitle, [](char* at, const ScheduleRow& row) {
                                     return writeCsvField(at, rowKindName(row.kind));
                                 }});
    if (schedule.showsDays || schedule.replaysPayments)
        columns.insert(columns.begin() + 2,
                       CsvColumn{kScheduleDaysTitle, [](char* at, const ScheduleRow& row) {
                                     return writeWhole(at, row.days);
                                 }});
    return columns;
}

void appendTitles(std::string& out, const auto& titles) {
    bool first = true;
    for (const auto& title : titles) {
        if (!first)
            out += ',';
        first = false;
        out += csvField(title);
    }
    out += "\r\n";
}

void appendYearsCsv(std::string& out, const Schedule& schedule) {
    appendTitles(out, kScheduleYearColumnTitles);
    char line[2 * kMaxWholeChars + 5 * kMaxMoneyChars + 16];
    for (const ScheduleYear& year : schedule.years) {
        char* at = writeWhole(line, year.year);
        *at++ = ',';
        at = writeWhole(at, year.paymentCount);
        for (const Money amount :
             {year.paid, year.interest, year.principal, year.extra, year.balance}) {
            *at++ = ',';
            at = writeMoney(at, amount);
        }
        at = writeText(at, "\r\n");
        out.append(line, static_cast<std::size_t>(at - line));
    }
}

// The replay's columns around the plain ones: days and kind after the date, the fee after
// the payment, the unpaid interest after the balance.
template <typename Texts>
std::vector<std::string> replayLine(const Texts& texts, bool fee, std::string feeText,
                                    std::string days, std::string kind, std::string unpaid) {
    std::vector<std::string> line(texts.begin(), texts.end());
    line.insert(line.begin() + 7, std::move(unpaid)); // after the balance
    if (fee)
        line.insert(line.begin() + kFeeColumn, std::move(feeText));
    line.insert(line.begin() + 2, std::move(kind));
    line.insert(line.begin() + 2, std::move(days));
    return line;
}

} // namespace

std::vector<std::string> replayColumnTitles(const Schedule& schedule) {
    return replayLine(kScheduleColumnTitles, hasFeeColumn(schedule), kFeeColumnTitle,
                      kScheduleDaysTitle, kScheduleKindTitle, kUnpaidInterestTitle);
}

std::vector<std::string> replayRowTexts(const Schedule& schedule, const ScheduleRow& row) {
    return replayLine(scheduleRowTexts(row), hasFeeColumn(schedule), formatMoney(row.fee),
                      std::to_string(row.days), rowKindName(row.kind),
                      formatMoney(row.unpaidInterest));
}

std::string scheduleCsv(const Schedule& schedule, ScheduleView view) {
    // Built in one string and written at once, each row written whole into a buffer on
    // the stack and then appended: a string per field, or a stream insertion per field,
    // costs more than the schedule itself for a long loan.
    std::string out;
    if (view == ScheduleView::ByYear) {
        out.reserve(64 * (schedule.years.size() + 1));
        appendYearsCsv(out, schedule);
        return out;
    }
    const std::vector<CsvColumn> columns = csvColumns(schedule);
    constexpr std::size_t kMaxColumns = 24;
    if (columns.size() > kMaxColumns)
        throw std::logic_error("a schedule's CSV has more columns than its line buffer holds");
    out.reserve((8 * columns.size() + 16) * (schedule.rows.size() + 1));
    std::vector<const char*> titles;
    for (const CsvColumn& column : columns)
        titles.push_back(column.title);
    appendTitles(out, titles);
    char line[kMaxColumns * (kMaxCellChars + 1) + 2];
    for (const ScheduleRow& row : schedule.rows) {
        char* at = columns.front().write(line, row);
        for (std::size_t c = 1; c < columns.size(); ++c) {
            *at++ = ',';
            at = columns[c].write(at, row);
        }
        at = writeText(at, "\r\n");
        out.append(line, static_cast<std::size_t>(at - line));
    }
    return out;
}

void writeScheduleCsv(std::ostream& out, const Schedule& schedule, ScheduleView view) {
    out << scheduleCsv(schedule, view);
}

} // namespace pelmora
