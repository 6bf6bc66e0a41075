#pragma once

#include "Schedule.h"

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pelmora {

// The schedule as texts: the column titles and cell texts that the window's tables,
// the CSV file and pelmora-calc all show. Amounts through formatMoney, dates through
// formatIsoDate.

// The last column names a balloon payment ("Balloon") and is empty on other rows.
inline constexpr std::array<const char*, 9> kScheduleColumnTitles{
    "No.",   "Date",    "Payment",         "Interest", "Principal",
    "Extra", "Balance", "Interest so far", "Note"};

// The title of the period's days, shown after the date when Schedule::showsDays.
inline constexpr const char* kScheduleDaysTitle = "Days";

inline constexpr std::array<const char*, 7> kScheduleYearColumnTitles{
    "Year", "Payments", "Paid", "Interest", "Principal", "Extra", "Balance"};

std::array<std::string, 9> scheduleRowTexts(const ScheduleRow& row);
std::array<std::string, 7> scheduleYearTexts(const ScheduleYear& year);

// One CSV field as RFC 4180 wants it: quoted (with inner quotes doubled) only when it
// holds a comma, a quote, a CR or an LF.
std::string csvField(std::string_view text);

// The schedule as a CSV file: UTF-8, one header row, CRLF line ends, ISO 8601 dates,
// a full stop as decimal separator and no grouping, whatever the locale.
enum class ScheduleView { EveryPayment, ByYear };
void writeScheduleCsv(std::ostream& out, const Schedule& schedule,
                      ScheduleView view = ScheduleView::EveryPayment);
std::string scheduleCsv(const Schedule& schedule, ScheduleView view = ScheduleView::EveryPayment);

} // namespace pelmora
