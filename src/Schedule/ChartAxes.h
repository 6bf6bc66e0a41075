#pragma once

#include <QFontMetricsF>
#include <QLocale>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

// The ticks of the schedule charts' axes, chosen for the room the axis has: as many as
// fit with every label whole (a label that would not fit is never cut short: a coarser
// step is taken), labels in the locale's style. A long loan's time axis counts years, a
// short one's months; amounts are abbreviated ("250k", "1.5M") so that they stay narrow.
struct AxisTicks {
    std::vector<double> values;
    QStringList labels;
    bool operator==(const AxisTicks&) const = default;
};

// Ticks 0, step, 2 step... up to the first at or past `top` (in money units), with room
// `length` (pixels) along a vertical axis whose labels are `metrics` high.
AxisTicks amountTicks(double top, double length, const QFontMetricsF& metrics,
                      const QLocale& locale = QLocale());

// Month or year ticks from `first` to `last` on a horizontal axis `length` pixels long;
// `position` gives a date's place on the axis (the charts plot noon UTC of the day).
AxisTicks dateTicks(std::chrono::year_month_day first, std::chrono::year_month_day last,
                    double length, const QFontMetricsF& metrics,
                    const std::function<double(std::chrono::year_month_day)>& position,
                    const QLocale& locale = QLocale());

// Every k-th of `years` (bars at 0, 1, 2...) on a horizontal axis `length` pixels long.
AxisTicks yearTicks(const std::vector<int>& years, double length, const QFontMetricsF& metrics);

// An amount as an axis labels it: "0", "500", "250k", "1.5M", "2B".
QString shortAmount(double units, const QLocale& locale = QLocale());

// The room a horizontal label takes: its width and the gap before the next.
double labelRoom(const QString& label, const QFontMetricsF& metrics);
