#pragma once

#include "core/Schedule.h"

class QChart;

// The schedule's two pictures. Each call makes a new chart the caller owns: the window
// puts them into its chart views, the report draws its own copies on paper.

// The balance owed over time, from the loan date to the payoff, and with extras the
// balance the same loan would have without them.
QChart* makeBalanceChart(const pelmora::ScheduleInputs& inputs, const pelmora::Schedule& schedule);

// Per calendar year, the interest, the principal and the extra paid, stacked.
QChart* makeYearChart(const pelmora::Schedule& schedule);
