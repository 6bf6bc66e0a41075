#include "Schedule/ScheduleCharts.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// A chart is a picture: its coordinates are the only place an amount becomes a
// floating-point number, and nothing is computed from them.
double plotted(pelmora::Money cents) {
    return static_cast<double>(cents) / 100.0;
}

// Noon UTC of the date, in the milliseconds a date axis takes. Noon keeps the date the
// same when the axis shows it in any local time from UTC-12 to UTC+12; and the days
// since 1970 cost nothing, where a local-time conversion reads the time zone each time.
double plotted(std::chrono::year_month_day date) {
    const auto days = std::chrono::sys_days{date}.time_since_epoch().count();
    return (static_cast<double>(days) + 0.5) * 86'400'000.0;
}

// A line drawn through at most about this many points: a balance falls smoothly, so
// every k-th payment draws the same line as all of them on any screen or page.
constexpr std::size_t kMostPoints = 1200;

template <class BalanceAt, class DateAt>
QLineSeries* balanceLine(const QString& name, pelmora::Money loan,
                         std::chrono::year_month_day loanDate, std::size_t payments,
                         BalanceAt balanceAt, DateAt dateAt) {
    auto* line = new QLineSeries;
    line->setName(name);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(std::min(payments, kMostPoints) + 2));
    points.append({plotted(loanDate), plotted(loan)});
    const std::size_t step = std::max<std::size_t>(1, payments / kMostPoints);
    for (std::size_t i = step - 1; i < payments; i += step)
        points.append({plotted(dateAt(i)), plotted(balanceAt(i))});
    if (payments > 0 && (payments % step) != 0)
        points.append({plotted(dateAt(payments - 1)), plotted(balanceAt(payments - 1))});
    line->replace(points);
    return line;
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

} // namespace

QChart* makeBalanceChart(const pelmora::ScheduleInputs& inputs, const pelmora::Schedule& schedule) {
    QChart* chart = newChart(QStringLiteral("Balance"));
    const auto& rows = schedule.rows;
    QLineSeries* withExtras = balanceLine(
        schedule.totals.hasExtras ? QStringLiteral("With extras") : QStringLiteral("Balance"),
        inputs.loan, inputs.loanDate, rows.size(), [&](std::size_t i) { return rows[i].balance; },
        [&](std::size_t i) { return rows[i].date; });
    QLineSeries* without = nullptr;
    if (schedule.totals.hasExtras) {
        const auto& balances = schedule.balancesWithoutExtras;
        without = balanceLine(
            QStringLiteral("Without extras"), inputs.loan, inputs.loanDate, balances.size(),
            [&](std::size_t i) { return balances[i]; },
            [&](std::size_t i) {
                return pelmora::paymentDate(inputs.loanDate, inputs.paymentsPerYear, inputs.timing,
                                            static_cast<int>(i) + 1);
            });
        chart->addSeries(without);
    }
    chart->addSeries(withExtras);

    auto* time = new QDateTimeAxis;
    // Years label a long loan; a loan of a few years needs its months told apart.
    const auto span = rows.empty() ? std::chrono::days{0}
                                   : std::chrono::sys_days{schedule.totals.payoffDate} -
                                         std::chrono::sys_days{inputs.loanDate};
    time->setFormat(span.count() > 4 * 366 ? QStringLiteral("yyyy") : QStringLiteral("MMM yyyy"));
    time->setTickCount(6);
    auto* amount = new QValueAxis;
    amount->setLabelFormat(QStringLiteral("%.0f"));
    amount->setMin(0);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(amount);
    }
    amount->applyNiceNumbers();
    return chart;
}

QChart* makeYearChart(const pelmora::Schedule& schedule) {
    QChart* chart = newChart(QStringLiteral("Paid per year"));
    auto* interest = new QBarSet(QStringLiteral("Interest"));
    auto* principal = new QBarSet(QStringLiteral("Principal"));
    auto* extra = new QBarSet(QStringLiteral("Extra"));
    QStringList years;
    for (const pelmora::ScheduleYear& year : schedule.years) {
        years << QString::number(year.year);
        *interest << plotted(year.interest);
        *principal << plotted(year.principal);
        *extra << plotted(year.extra);
    }
    auto* bars = new QStackedBarSeries;
    bars->append(interest);
    bars->append(principal);
    if (schedule.totals.totalExtra > 0)
        bars->append(extra);
    else
        delete extra;
    bars->setBarWidth(0.8);
    chart->addSeries(bars);

    // Bars stand at 0, 1, 2... on a value axis that names only every k-th year: a 40-year
    // loan's forty labels side by side would overlap, and a category axis names them all.
    auto* yearAxis = new QCategoryAxis;
    const int count = static_cast<int>(years.size());
    const int every = std::max(1, (count + 7) / 8);
    for (int i = 0; i < count; i += every)
        yearAxis->append(years[i], i);
    yearAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yearAxis->setRange(-0.5, count - 0.5);
    yearAxis->setGridLineVisible(false);
    auto* amount = new QValueAxis;
    amount->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(yearAxis, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    bars->attachAxis(yearAxis);
    bars->attachAxis(amount);
    amount->applyNiceNumbers();
    return chart;
}
