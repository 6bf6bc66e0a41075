#pragma once

#include "Schedule/ScheduleReport.h"
#include "core/CreditCost.h"
#include "core/Schedule.h"

#include <QList>
#include <QLocale>
#include <QString>

// The totals of a schedule as a person reads them: beside the table, on the report's first
// page and under the copied rows, all from this one list. Figures are grouped as `locale`
// writes numbers; the rates keep the digits their rules give them (the EU figure one
// decimal, the US figure three).

struct TotalLine {
    QString caption;
    QString value;
    QString explanation; // a line on what the figure means (tooltip, screen reader); often ""
};
using TotalLines = QList<TotalLine>;

// What each annual percentage rate is, in one line.
extern const char* const kAprEuExplanation;
extern const char* const kAprUsExplanation;

// The schedule's totals, then the cost of its contract (extras left out): amount
// received, total amount payable, total cost of credit, both rates and the US method's
// amount financed and finance charge. `cost` is creditCost(inputs, schedule). A rate that
// does not exist shows why instead of a number.
TotalLines scheduleTotalLines(const pelmora::ScheduleInputs& inputs,
                              const pelmora::Schedule& schedule, const pelmora::CreditCost& cost,
                              const QLocale& locale = QLocale());

// The captions and values alone, for the report.
ReportFigures::Lines reportLines(const TotalLines& lines);

// The lines as tab-separated caption and value, one a line, as a spreadsheet takes them.
QString tabSeparatedText(const TotalLines& lines);
