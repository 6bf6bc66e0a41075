#pragma once

#include "Schedule/ScheduleReport.h"
#include "core/Schedule.h"

#include <QLocale>

// The inputs beyond the plain loan, as the report's Inputs lines: the calendar (day count,
// first payment date, rounding), the loan terms (rate changes and their rule, compounding,
// interest-only payments, what extras do, the repayment) and the fees. Only those given
// are listed, so a plain loan's report stays as it was; figures as `locale` writes them.
ReportFigures::Lines scheduleTermLines(const pelmora::ScheduleInputs& inputs,
                                       const QLocale& locale = QLocale());
