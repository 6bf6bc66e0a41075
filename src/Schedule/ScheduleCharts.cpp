/*
 * Builds the schedule's two Qt charts and fits their axis labels to the room they have.
 * makeBalanceChart draws one or two balance lines and the rate-change marks; makeYearChart draws
 * stacked bars per year. Each stores what labelling needs as chart properties ("firstDay",
 * "lastDay" and "top", or "years" and "top"), attaches two QCategoryAxis axes and calls
 * fitAxisLabels once. Each later call of fitAxisLabels reads those properties back and rewrites
 * the ticks for the plot area's current size. chartPosition turns cents and dates into axis
 * coordinates for every point and tick here, so marks and labels line up.
 */
#include "Schedule/ScheduleCharts.h"

#include "Schedule/ChartAxes.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>

#include <algorithm>

namespace {

// A line drawn through at most about this many points: a balance falls smoothly, so
// every k-th payment draws the same line as all of them on any screen or page.
constexpr std::size_t kMostPoints = 1200;

// Starts at the loan amount on the loan date, then takes every step-th payment, where step is
// payments / kMostPoints rounded down but at least 1. The indices taken are step-1, 2·step-1 and
// so on. For example, 3601 payments give step 3 and indices 2, 5 … 3599. Because 3601 % 3 is 1,
// the last payment (index 3600) is appended after the loop. When payments divide evenly, the loop
// already ends on payments-1.
template <class BalanceAt, class DateAt>
QLineSeries* balanceLine(const QString& name, pelmora::Money loan,
                         std::chrono::year_month_day loanDate, std::size_t payments,
                         BalanceAt balanceAt, DateAt dateAt) {
    auto* line = new QLineSeries;
    line->setName(name);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(std::min(payments, kMostPoints) + 2));
    points.append({chartPosition(loanDate), chartPosition(loan)});
    const std::size_t step = std::max<std::size_t>(1, payments / kMostPoints);
    for (std::size_t i = step - 1; i < payments; i += step)
        points.append({chartPosition(dateAt(i)), chartPosition(balanceAt(i))});
    if (payments > 0 && (payments % step) != 0)
        points.append(
            {chartPosition(dateAt(payments - 1)), chartPosition(balanceAt(payments - 1))});
    line->replace(points);
    return line;
}

QChart* newChart() {
    // No title: the tab or the report's heading names the chart, and the room goes to
    // the plot.
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// An axis whose labels are ours: placed on their values, every one whole.
QCategoryAxis* labelledAxis() {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    return axis;
}

// Reads the axis's present labels and their end values back into an AxisTicks and compares them
// with the wanted ticks. Equal ticks leave the axis untouched and return false, so a resize that
// keeps the same labels changes nothing. Otherwise every label is removed by name and the new ones
// are appended in order.
bool relabel(QCategoryAxis* axis, const AxisTicks& ticks) {
    AxisTicks now;
    for (const QString& label : axis->categoriesLabels()) {
        now.labels << label;
        now.values.push_back(axis->endValue(label));
    }
    if (now == ticks)
        return false;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    for (std::size_t i = 0; i < ticks.values.size(); ++i)
        axis->append(ticks.labels[static_cast<qsizetype>(i)], ticks.values[i]);
    return true;
}

// Takes the first axis in that direction; any alignment but bottom means vertical. Returns nullptr
// when there is none or it is not a category axis.
QCategoryAxis* axisAt(QChart* chart, Qt::Alignment where) {
    const QList<QAbstractAxis*> axes =
        chart->axes(where == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

// Counts days from 1970-01-01, the sys_days epoch; daysOf is its inverse. The charts keep dates in
// their properties as these integers.
std::chrono::year_month_day dayOf(qint64 days) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

qint64 daysOf(std::chrono::year_month_day date) {
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

} // namespace

// A chart is a picture: its coordinates are the only place an amount becomes a
// floating-point number, and nothing is computed from them.
double chartPosition(pelmora::Money cents) {
    // For example, 25,000,000 cents give 250000.0.
    return static_cast<double>(cents) / 100.0;
}

// Noon UTC of the date, in milliseconds since 1970: a date's place on the time axis.
double chartPosition(std::chrono::year_month_day date) {
    // For example, 1970-01-01 is day 0 and gives 0.5 × 86,400,000 = 43,200,000.
    return (static_cast<double>(daysOf(date)) + 0.5) * 86'400'000.0;
}

QChart* makeBalanceChart(const pelmora::ScheduleInputs& inputs, const pelmora::Schedule& schedule) {
    QChart* chart = newChart();
    const auto& rows = schedule.rows;
    // This line is made first but added after the "Without extras" line, so it comes later in the
    // chart's series.
    QLineSeries* withExtras = balanceLine(
        schedule.totals.hasExtras ? QStringLiteral("With extras") : QStringLiteral("Balance"),
        inputs.loan, inputs.loanDate, rows.size(), [&](std::size_t i) { return rows[i].balance; },
        [&](std::size_t i) { return rows[i].date; });
    if (schedule.totals.hasExtras) {
        const auto& balances = schedule.balancesWithoutExtras;
        chart->addSeries(balanceLine(
            QStringLiteral("Without extras"), inputs.loan, inputs.loanDate, balances.size(),
            [&](std::size_t i) { return balances[i]; },
            [&](std::size_t i) {
                // The balances without extras carry no dates of their own; entry i is payment i +
                // 1 on the schedule's calendar.
                return pelmora::schedulePaymentDate(inputs, static_cast<int>(i) + 1);
            }));
    }
    chart->addSeries(withExtras);
    // A mark on the balance line at each payment from which a new rate charges interest.
    if (!schedule.rateChangePayments.empty()) {
        auto* changes = new QScatterSeries;
        changes->setName(QStringLiteral("Rate change"));
        changes->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        changes->setMarkerSize(11);
        for (const int number : schedule.rateChangePayments)
            if (const int index = number - (rows.front().number == 0 ? 0 : 1);
                number >= 1 && index < static_cast<int>(rows.size())) {
                const pelmora::ScheduleRow& row = rows[static_cast<std::size_t>(index)];
                changes->append(chartPosition(row.date), chartPosition(row.balance));
            }
        chart->addSeries(changes);
    }

    // The time axis must reach whichever line ends later. That is the payoff date, or the loan
    // date when there are no rows, or the last payment date without extras.
    const auto last = rows.empty() ? inputs.loanDate : schedule.totals.payoffDate;
    const auto lastWithout =
        schedule.totals.hasExtras && !schedule.balancesWithoutExtras.empty()
            ? pelmora::schedulePaymentDate(inputs,
                                           static_cast<int>(schedule.balancesWithoutExtras.size()))
            : last;
    // Kept on the chart so fitAxisLabels can choose ticks again after a resize without the
    // schedule.
    chart->setProperty("firstDay", daysOf(inputs.loanDate));
    chart->setProperty("lastDay", std::max(daysOf(last), daysOf(lastWithout)));
    chart->setProperty("top", chartPosition(inputs.loan));

    QCategoryAxis* time = labelledAxis();
    time->setRange(chartPosition(inputs.loanDate),
                   chartPosition(dayOf(std::max(daysOf(last), daysOf(lastWithout)))));
    QCategoryAxis* amount = labelledAxis();
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    // Every series, including the scatter marks, shares the same two axes.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(amount);
    }
    fitAxisLabels(chart);
    return chart;
}

QChart* makeYearChart(const pelmora::Schedule& schedule) {
    QChart* chart = newChart();
    auto* interest = new QBarSet(QStringLiteral("Interest"));
    auto* principal = new QBarSet(QStringLiteral("Principal"));
    auto* extra = new QBarSet(QStringLiteral("Extra"));
    QVariantList years;
    pelmora::Money top = 0;
    for (const pelmora::ScheduleYear& year : schedule.years) {
        years << year.year;
        *interest << chartPosition(year.interest);
        *principal << chartPosition(year.principal);
        *extra << chartPosition(year.extra);
        // top is the highest stacked bar, in cents, and sets the amount axis's reach.
        top = std::max(top, year.interest + year.principal + year.extra);
    }
    auto* bars = new QStackedBarSeries;
    bars->append(interest);
    bars->append(principal);
    // The Extra set is appended only when something extra was paid. Otherwise it was never given
    // to the series, so it is deleted here.
    if (schedule.totals.totalExtra > 0)
        bars->append(extra);
    else
        delete extra;
    bars->setBarWidth(0.8);
    chart->addSeries(bars);
    chart->setProperty("years", years);
    chart->setProperty("top", chartPosition(top));

    // Bars stand at 0, 1, 2...; the axis names only the years that fit.
    QCategoryAxis* yearAxis = labelledAxis();
    const int count = static_cast<int>(years.size());
    // Bar i stands at i, and the half-unit margins centre it. For example, 3 years give the range
    // -0.5 to 2.5.
    yearAxis->setRange(-0.5, count - 0.5);
    yearAxis->setGridLineVisible(false);
    QCategoryAxis* amount = labelledAxis();
    chart->addAxis(yearAxis, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    bars->attachAxis(yearAxis);
    bars->attachAxis(amount);
    fitAxisLabels(chart);
    return chart;
}

// Returns false when either axis is missing or is not a category axis. A chart carrying "years"
// gets year ticks; any other chart gets date ticks. The amount axis runs from 0 to its highest
// tick, or from 0 to 1 when there are no ticks.
bool fitAxisLabels(QChart* chart, const QLocale& locale) {
    QCategoryAxis* across = axisAt(chart, Qt::AlignBottom);
    QCategoryAxis* up = axisAt(chart, Qt::AlignLeft);
    if (!across || !up)
        return false;
    // Before the chart is laid out its plot area is empty: take the chart's own size less
    // a guess at the axes' room.
    QRectF plot = chart->plotArea();
    // For example, a 600×400 chart gives a 520×320 plot; a 100×100 chart gives the 200×120 floor.
    if (plot.width() < 1 || plot.height() < 1)
        plot = QRectF(0, 0, std::max(200.0, chart->size().width() - 80),
                      std::max(120.0, chart->size().height() - 80));
    const QFontMetricsF acrossFont(across->labelsFont());
    const QFontMetricsF upFont(up->labelsFont());

    const AxisTicks amounts =
        amountTicks(chart->property("top").toDouble(), plot.height(), upFont, locale);
    bool changed = relabel(up, amounts);
    up->setRange(0, amounts.values.empty() ? 1 : amounts.values.back());

    AxisTicks times;
    if (chart->property("years").isValid()) {
        std::vector<int> years;
        for (const QVariant& year : chart->property("years").toList())
            years.push_back(year.toInt());
        times = yearTicks(years, plot.width(), acrossFont);
    } else {
        times = dateTicks(
            dayOf(chart->property("firstDay").toLongLong()),
            dayOf(chart->property("lastDay").toLongLong()), plot.width(), acrossFont,
            [](std::chrono::year_month_day date) { return chartPosition(date); }, locale);
    }
    // relabel comes before `||` so it runs even when the amount axis already changed.
    changed = relabel(across, times) || changed;
    return changed;
}

// The palette counts as dark when its window colour's lightness is below 128 on Qt's 0–255 scale.
// setTheme comes first because it resets the chart's colours and fonts, which the lines after it
// override. Only the axes the chart has at this call are styled.
void styleChart(QChart* chart, const QPalette& palette, const QFont& font) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(palette.color(QPalette::Base));
    chart->setBackgroundRoundness(0);
    chart->legend()->setLabelColor(palette.color(QPalette::Text));
    chart->legend()->setFont(font);
    const QColor grid = palette.color(QPalette::Mid);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(palette.color(QPalette::Text));
        axis->setLabelsFont(font);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(palette.color(QPalette::Text));
    }
}
