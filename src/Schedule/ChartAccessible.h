#pragma once

// A schedule chart as screen readers see it: a chart with a name, its summary sentence as
// description, and a table of the figures it draws (ChartFigures), one cell per figure,
// with the column titles as headings. Installed once; safe to call again.
void installChartAccessibility();
