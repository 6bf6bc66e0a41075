#pragma once

#include "Schedule.h"

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The schedule as texts: the column titles and cell texts that the window's tables,
// the CSV file and pelmora-calc all show. Amounts through formatMoney, dates through
// formatIsoDate.

// "Rate" is the annual rate in force for the payment, as typed ("6.5"). The last column
// names a balloon payment ("Balloon") or a payment below its interest ("Negative
// amortization") and is empty on other rows.
inline constexpr std::array<const char*, 10> kScheduleColumnTitles{
    "No.",   "Date",    "Payment",         "Interest", "Principal",
    "Extra", "Balance", "Interest so far", "Rate",     "Note"};
inline constexpr std::size_t kScheduleRateColumn = 8;
inline constexpr std::size_t kScheduleNoteColumn = 9;

// The title of the period's days, shown after the date when Schedule::showsDays.
inline constexpr const char* kScheduleDaysTitle = "Days";

inline constexpr std::array<const char*, 7> kScheduleYearColumnTitles{
    "Year", "Payments", "Paid", "Interest", "Principal", "Extra", "Balance"};

std::array<std::string, kScheduleColumnTitles.size()> scheduleRowTexts(const ScheduleRow& row);

// With payments made (Schedule::replaysPayments) every row shows its days, its kind
// ("paid", "missed", "scheduled") after them, and the interest carried unpaid after the
// balance: the titles and a row's texts then, the fee after the payment when hasFeeColumn.
std::vector<std::string> replayColumnTitles(const Schedule& schedule);
std::vector<std::string> replayRowTexts(const Schedule& schedule, const ScheduleRow& row);
inline constexpr const char* kScheduleKindTitle = "Kind";
inline constexpr const char* kUnpaidInterestTitle = "Unpaid interest";

// A schedule with a periodic fee shows it in a "Fee" column after "Payment" (the contract
// payment is the two together); without one the columns stay as above.
bool hasFeeColumn(const Schedule& schedule);
inline constexpr const char* kFeeColumnTitle = "Fee";
inline constexpr std::size_t kFeeColumn = 3; // its position when shown
std::array<std::string, 7> scheduleYearTexts(const ScheduleYear& year);

// One CSV field as RFC 4180 wants it: quoted (with inner quotes doubled) only when it
// holds a comma, a quote, a CR or an LF.
std::string csvField(std::string_view text);

// The schedule as a CSV file: UTF-8, one header row, CRLF line ends, ISO 8601 dates,
// a full stop as decimal separator and no grouping, whatever the locale; the Fee column
// as hasFeeColumn says.
enum class ScheduleView { EveryPayment, ByYear };
void writeScheduleCsv(std::ostream& out, const Schedule& schedule,
                      ScheduleView view = ScheduleView::EveryPayment);
std::string scheduleCsv(const Schedule& schedule, ScheduleView view = ScheduleView::EveryPayment);

} // namespace pelmora
