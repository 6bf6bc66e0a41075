#include "ScheduleCsv.h"

#include <ostream>
#include <sstream>

namespace pelmora {

std::array<std::string, 9> scheduleRowTexts(const ScheduleRow& row) {
    return {
        std::to_string(row.number), formatIsoDate(row.date),        formatMoney(row.payment),
        formatMoney(row.interest),  formatMoney(row.principal),     formatMoney(row.extra),
        formatMoney(row.balance),   formatMoney(row.interestSoFar), row.isBalloon ? "Balloon" : ""};
}

std::array<std::string, 7> scheduleYearTexts(const ScheduleYear& year) {
    return {std::to_string(year.year),  std::to_string(year.paymentCount), formatMoney(year.paid),
            formatMoney(year.interest), formatMoney(year.principal),       formatMoney(year.extra),
            formatMoney(year.balance)};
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

template <typename Texts> void writeCsvLine(std::ostream& out, const Texts& texts) {
    bool first = true;
    for (const auto& text : texts) {
        if (!first)
            out << ',';
        first = false;
        out << csvField(text);
    }
    out << "\r\n";
}

} // namespace

void writeScheduleCsv(std::ostream& out, const Schedule& schedule, ScheduleView view) {
    if (view == ScheduleView::ByYear) {
        writeCsvLine(out, kScheduleYearColumnTitles);
        for (const ScheduleYear& year : schedule.years)
            writeCsvLine(out, scheduleYearTexts(year));
    } else {
        writeCsvLine(out, kScheduleColumnTitles);
        for (const ScheduleRow& row : schedule.rows)
            writeCsvLine(out, scheduleRowTexts(row));
    }
}

std::string scheduleCsv(const Schedule& schedule, ScheduleView view) {
    std::ostringstream out;
    writeScheduleCsv(out, schedule, view);
    return out.str();
}

} // namespace pelmora
