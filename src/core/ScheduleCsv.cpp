#include "ScheduleCsv.h"

#include <ostream>
#include <vector>

namespace pelmora {

std::array<std::string, kScheduleColumnTitles.size()> scheduleRowTexts(const ScheduleRow& row) {
    const char* note = row.number == 0              ? "Interest paid on the loan date"
                       : row.isBalloon              ? "Balloon"
                       : row.isNegativeAmortization ? "Negative amortization"
                                                    : "";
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

// The texts with the fee's inserted at kFeeColumn.
template <typename Texts> std::vector<std::string> withFee(const Texts& texts, std::string fee) {
    std::vector<std::string> all(texts.begin(), texts.end());
    all.insert(all.begin() + kFeeColumn, std::move(fee));
    return all;
}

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
    // Built in one string and written at once: a stream insertion per field costs more
    // than the schedule itself for a long loan.
    std::string out;
    if (view == ScheduleView::ByYear) {
        out.reserve(64 * (schedule.years.size() + 1));
        appendCsvLine(out, kScheduleYearColumnTitles);
        for (const ScheduleYear& year : schedule.years)
            appendCsvLine(out, scheduleYearTexts(year));
    } else if (schedule.replaysPayments) {
        out.reserve(110 * (schedule.rows.size() + 1));
        appendCsvLine(out, replayColumnTitles(schedule));
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, replayRowTexts(schedule, row));
    } else if (!schedule.showsDays) {
        out.reserve(80 * (schedule.rows.size() + 1));
        if (hasFeeColumn(schedule)) {
            appendCsvLine(out, withFee(kScheduleColumnTitles, kFeeColumnTitle));
            for (const ScheduleRow& row : schedule.rows)
                appendCsvLine(out, withFee(scheduleRowTexts(row), formatMoney(row.fee)));
            return out;
        }
        appendCsvLine(out, kScheduleColumnTitles);
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, scheduleRowTexts(row));
    } else if (hasFeeColumn(schedule)) {
        // Both: the fee after the payment, then the days after the date, as pelmora-calc's
        // table has them.
        out.reserve(92 * (schedule.rows.size() + 1));
        const auto feeAndDays = [](std::vector<std::string> texts, std::string days) {
            texts.insert(texts.begin() + 2, std::move(days));
            return texts;
        };
        appendCsvLine(
            out, feeAndDays(withFee(kScheduleColumnTitles, kFeeColumnTitle), kScheduleDaysTitle));
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, feeAndDays(withFee(scheduleRowTexts(row), formatMoney(row.fee)),
                                          std::to_string(row.days)));
    } else {
        // The period's days follow the date, as a lender's statement shows them.
        out.reserve(84 * (schedule.rows.size() + 1));
        appendCsvLine(out, withDays(kScheduleColumnTitles, kScheduleDaysTitle));
        for (const ScheduleRow& row : schedule.rows)
            appendCsvLine(out, withDays(scheduleRowTexts(row), std::to_string(row.days)));
    }
    return out;
}

void writeScheduleCsv(std::ostream& out, const Schedule& schedule, ScheduleView view) {
    out << scheduleCsv(schedule, view);
}

} // namespace pelmora
