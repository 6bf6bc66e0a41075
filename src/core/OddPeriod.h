#pragma once

#include "DayCount.h"
#include "ScheduleInterest.h"
#include "ScheduleMoney.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace pelmora {

struct ScheduleInputs;
struct ScheduleRow;

// How the regular payment and an odd first period (a first payment date that is not one
// regular period after the loan date) go together, as lenders handle it.
enum class OddInterest {
    // The regular payment repays the loan exactly over the schedule's own periods, each
    // at its own rate (the odd period and the periods of a day count included); the last
    // payment differs from it by cents.
    Level,
    // The schedule runs as if the loan began one regular period before the first payment
    // date; the odd days' interest is added to the first payment (negative when short).
    First,
    // The odd days' interest is paid on the loan date (a row 0), then regular periods.
    Closing,
    // The level payment of equal periods; the last payment takes up the difference.
    Last,
};

// How an odd first period's interest is counted under the periodic day count.
enum class OddDays {
    Period,  // the period rate x its days / the days of the regular period ending on it
    Days365, // simple interest: the annual rate x its days / 365
    Days360, // the annual rate x its days / 360
};

// The names on the command line, in JSON and in loan files: "level", "first", "closing",
// "last"; "period", "365", "360".
const char* oddInterestName(OddInterest rule);
const char* oddDaysName(OddDays rule);
std::optional<OddInterest> parseOddInterest(std::string_view text);
std::optional<OddDays> parseOddDays(std::string_view text);

// The day count that charges an odd first period under Periodic, Periodic for the period
// rate's share (OddDays::Period).
DayCount oddDaysCount(OddDays rule);

// Whether the level payment is computed over the schedule's own unequal periods: under
// OddInterest::Level with a day count, or with a first period that costs other than one
// period rate. Equal periods keep the plain annuity payment (annuityPayment).
bool levelsOverCalendar(const ScheduleInputs& inputs);

// The rate of the period from `start` to `end` at the terms, as periodInterest charges
// it (the same three cases), for the payment that repays a balance over those periods.
PeriodRate periodRateBetween(const InterestTerms& terms, std::chrono::year_month_day start,
                             std::chrono::year_month_day end);

// The payment that repays a balance exactly over the periods of the schedule from a given
// payment to the last, each period at its own rate:
//   balance = P x sum over k of prod over j <= k of 1 / (1 + r_j),
// the sums kept per set of terms, so that a recast after every payment costs one division.
// The discount products are irrational in the rates' digits only through their length:
// they are computed in quad precision (113-bit significand; the relative error after
// 100,000 periods stays below 2^-95) and the payment rounded once by the terms' rule.
class CalendarAnnuity {
public:
    // `dates[k]` is the date of payment k + 1; `loanDate` starts the first period; with
    // `firstFree` payment 1 falls on the loan date and bears no interest.
    CalendarAnnuity(std::chrono::year_month_day loanDate,
                    std::vector<std::chrono::year_month_day> dates, bool firstFree);
    // The payment for payments `from` (1-based) to the last; none when it outgrows Money.
    std::optional<Money> payment(Money balance, const InterestTerms& terms, int from) const;

private:
    std::chrono::year_month_day loanDate_;
    std::vector<std::chrono::year_month_day> dates_;
    bool firstFree_;
    struct Sums {
        const InterestTerms* terms;
        std::vector<__float128> fromPayment; // index k - 1: payments k to the last
    };
    mutable std::vector<Sums> sums_;
};

// ---- An odd first period paid apart ------------------------------------------------

// What OddInterest::First and ::Closing change in a schedule computed as if the loan had
// begun one regular period before the first payment date.
struct OddStart {
    std::chrono::year_month_day loanDate; // the loan's real date
    Money closingInterest = 0;            // Closing: paid on the loan date, row 0
    Money firstAdjustment = 0;            // First: added to payment 1 and its interest
    bool closingRow = false;              // Closing: the schedule starts with row 0
    bool first = false;                   // First: payment 1 carries the odd days
    DayCount dayCount = DayCount::Periodic;
};

// The regular schedule's inputs (the loan date moved to the start of the regular period
// ending on the first payment date) and what to change in its rows; none when the inputs
// pay no odd period apart. The inputs must have passed checkSchedule.
std::optional<OddStart> oddStartOf(const ScheduleInputs& inputs, ScheduleInputs& regular);

// Row 0 of a Closing schedule: the odd days' interest paid on the loan date.
ScheduleRow closingRow(const OddStart& odd, Money balance, std::chrono::year_month_day periodEnd);

// A row of the regular schedule as the real loan has it: its interest so far counts the
// odd days, and row 1 under First carries them and its days from the real loan date.
void applyOddStart(const OddStart& odd, ScheduleRow& row);

// The problem of a first payment date under the rule, none when it is fine: Closing
// refuses a first period shorter than a regular one.
std::optional<std::string> oddInterestProblem(const ScheduleInputs& inputs);

} // namespace pelmora
