#pragma once

#include "core/Schedule.h"

#include <QFont>
#include <QLocale>
#include <QPalette>

class QChart;

// The schedule's two pictures. Each call makes a new chart the caller owns: the window
// puts them into its chart views, the report draws its own copies on paper. Their axes
// label only the ticks that fit whole in the room they have: fitAxisLabels chooses them
// again whenever that room changes.

// The balance owed over time, from the loan date to the payoff, and with extras the
// balance the same loan would have without them; a mark (the series "Rate change") on the
// balance at each payment from which a new rate applies.
QChart* makeBalanceChart(const pelmora::ScheduleInputs& inputs, const pelmora::Schedule& schedule);

// Per calendar year, the interest, the principal and the extra paid, stacked.
QChart* makeYearChart(const pelmora::Schedule& schedule);

// Chooses the chart's ticks and labels for its plot area as it now stands. Returns
// whether they changed.
bool fitAxisLabels(QChart* chart, const QLocale& locale = QLocale());

// Colours from a palette (background, texts, grid and the series' own, dark palettes
// taking a dark theme) and the labels in the given font, as large as the window's. The report draws
// on paper, with the light palette.
void styleChart(QChart* chart, const QPalette& palette, const QFont& font);

// A date's and an amount's place on the charts' axes.
double chartPosition(std::chrono::year_month_day date);
double chartPosition(pelmora::Money cents);
