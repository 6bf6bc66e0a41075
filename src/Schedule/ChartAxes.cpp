#include "Schedule/ChartAxes.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace std::chrono;

namespace {

// Room around a label: the charts' own label padding on both sides and a gap of about
// two characters, so neighbours never touch.
double padding(const QFontMetricsF& metrics) {
    return 2 * 4 + 2 * metrics.averageCharWidth();
}

bool fits(const QStringList& labels, double length, const QFontMetricsF& metrics) {
    if (labels.isEmpty())
        return true;
    double widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, labelRoom(label, metrics));
    // The charts give each label an equal share of the axis, one share more than labels.
    return widest * static_cast<double>(labels.size() + 1) <= length;
}

} // namespace

double labelRoom(const QString& label, const QFontMetricsF& metrics) {
    return metrics.horizontalAdvance(label) + padding(metrics);
}

QString shortAmount(double units, const QLocale& locale) {
    struct Scale {
        double size;
        const char* suffix;
    };
    static constexpr Scale kScales[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "k"}};
    const double magnitude = std::abs(units);
    for (const Scale& scale : kScales)
        if (magnitude >= scale.size) {
            const double scaled = units / scale.size;
            // One decimal where the tick needs it (1.5M), none where it is whole (250k).
            const bool whole = std::abs(scaled - std::round(scaled)) < 1e-9;
            return locale.toString(scaled, 'f', whole ? 0 : 1) + QLatin1String(scale.suffix);
        }
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(std::round(units), 'f', 0);
}

AxisTicks amountTicks(double top, double length, const QFontMetricsF& metrics,
                      const QLocale& locale) {
    // A label every two and a half lines at most; at least two ticks (0 and the top).
    const int most = std::max(2, static_cast<int>(length / (2.5 * metrics.height())));
    top = std::max(top, 1.0);
    // Of the round steps (1, 2, 2.5 or 5 times a power of ten) whose ticks fit, the one
    // whose last tick overshoots the top least: 0 and 250k for a 250,000 loan on a short
    // axis, not 0, 200k and 400k.
    double step = 0, bestTop = 0;
    const double first = std::pow(10.0, std::floor(std::log10(top / most)) - 1);
    for (double power = first; power <= first * 1e4; power *= 10)
        for (double factor : {1.0, 2.0, 2.5, 5.0}) {
            const double candidate = factor * power;
            const double ticks = std::ceil(top / candidate - 1e-9);
            if (ticks + 1 > most)
                continue;
            if (step == 0 || ticks * candidate < bestTop - 1e-9) {
                step = candidate;
                bestTop = ticks * candidate;
            }
        }
    AxisTicks ticks;
    const int count = static_cast<int>(std::ceil(top / step - 1e-9));
    for (int i = 0; i <= count; ++i) {
        ticks.values.push_back(i * step);
        ticks.labels << shortAmount(i * step, locale);
    }
    return ticks;
}

AxisTicks dateTicks(year_month_day first, year_month_day last, double length,
                    const QFontMetricsF& metrics,
                    const std::function<double(year_month_day)>& position, const QLocale& locale) {
    // Steps in months: short loans by month names, long ones by years.
    static constexpr int kSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
    AxisTicks best;
    for (int step : kSteps) {
        AxisTicks ticks;
        // Ticks on the first of a month after `first`, on months that are multiples of
        // the step (January, April... for three months; January of years ending in 0 or 5
        // for five years).
        year_month_day at = year_month_day{first.year(), first.month(), day{1}} + months{1};
        const int stepYears = step / 12;
        while (true) {
            const int monthIndex = static_cast<int>(unsigned(at.month())) - 1;
            const bool onStep = step < 12 ? monthIndex % step == 0
                                          : monthIndex == 0 && int(at.year()) % stepYears == 0;
            if (onStep)
                break;
            at = at + months{1};
        }
        for (; sys_days{at} <= sys_days{last}; at = at + months{step}) {
            const QDate date(int(at.year()), int(unsigned(at.month())), 1);
            ticks.values.push_back(position(at));
            ticks.labels << locale.toString(date, step < 12 ? QStringLiteral("MMM yyyy")
                                                            : QStringLiteral("yyyy"));
        }
        best = ticks;
        if (fits(ticks.labels, length, metrics))
            break;
    }
    // Still too many for the room (a tiny chart): keep the first alone.
    if (!fits(best.labels, length, metrics) && best.values.size() > 1) {
        best.values.resize(1);
        best.labels = best.labels.mid(0, 1);
    }
    return best;
}

AxisTicks yearTicks(const std::vector<int>& years, double length, const QFontMetricsF& metrics) {
    static constexpr int kEvery[] = {1, 2, 5, 10, 20, 50, 100};
    AxisTicks best;
    for (int every : kEvery) {
        AxisTicks ticks;
        for (std::size_t i = 0; i < years.size(); ++i)
            if (years[i] % every == 0 || (every == 1)) {
                ticks.values.push_back(static_cast<double>(i));
                ticks.labels << QString::number(years[i]);
            }
        best = ticks;
        if (fits(ticks.labels, length, metrics))
            break;
    }
    return best;
}
