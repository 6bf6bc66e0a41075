#pragma once

#include "ScheduleOptions.h"

#include "core/Schedule.h"

#include <iosfwd>
#include <string>

namespace pelmora::cli {

struct CalculationOptions;

// The loan fields a schedule reads, as texts in the window's fields: loan, per, rat,
// pmt (empty: the level payment) and frek.
struct ScheduleFieldTexts {
    std::string loan;
    std::string per;
    std::string rat;
    std::string pmt;
    std::string frek;
};

// The engine's inputs from the texts. Throws ScheduleError naming the field for a text
// that does not convert, as for any input the engine refuses.
ScheduleInputs scheduleInputsFrom(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                                  char decimalSeparator);

// The message of a refusal, with a payment number too large for an int (read as
// kBeyondAnyPayment) shown as the user typed it.
std::string messageAsTyped(const ScheduleError& error, const ScheduleTexts& texts);

// The protocol's name of the field a problem is about: "loan", "per", "rat", "pmt",
// "frek", "loan_date", "timing", "extra", "lumps[i]", "rate_changes[i]",
// "after_rate_change", "compounding", "interest_only", "extra_effect", "repayment"; "" for
// the schedule as a whole.
std::string protocolFieldName(ScheduleField field, int index);

// The schedule as one JSON object: inputs, totals, rows and years. Amounts are strings
// of whole cents with a full stop ("1199.10"), so no reader turns them into floating point.
std::string scheduleJson(const ScheduleInputs& inputs, const Schedule& schedule);

// The schedule as text for a person: the inputs and totals, then the rows in aligned
// columns, amounts with the given decimal separator.
void writeScheduleTable(std::ostream& out, const ScheduleInputs& inputs, const Schedule& schedule,
                        char decimalSeparator);

// A computed schedule in the chosen format on `out`, and the calendar's notice, when it
// has one, on `err`; shared by --schedule and --schedule --file.
void writeScheduleAs(ScheduleFormat format, const ScheduleInputs& inputs, const Schedule& schedule,
                     char decimalSeparator, std::ostream& out, std::ostream& err);

// pelmora-calc --schedule: the exit status, 0 done, 1 the schedule was refused (the
// message on err).
int runScheduleCommand(const CalculationOptions& calculation, const ScheduleOptions& options,
                       char decimalSeparator, std::ostream& out, std::ostream& err);

// The response line of the JSON Lines op "payoff": the schedule op's keys, the key
// "payoff" the date; {"payoff": {date, balance, accrued_interest, unpaid_interest, amount,
// per_diem}, "error", "field"} (without the newline).
std::string payoffResponse(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                           char decimalSeparator);

// The response line of the JSON Lines op "schedule" (without the newline).
std::string scheduleResponse(const ScheduleFieldTexts& fields, const ScheduleTexts& texts,
                             char decimalSeparator);

} // namespace pelmora::cli
