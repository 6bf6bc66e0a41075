/*
 * Charts a schedule as either its balance over time or its interest, principal and extras paid per
 * year. It keeps the same figures in ChartFigures, a flat table model that the tooltips and the
 * accessible summary read. The view's setSchedule hands the schedule to the model first, then
 * swaps in a newly built chart, styles it, connects hover signals to tipAt and refits the axis
 * labels. The model's rows are the schedule's payment rows for the balance kind and its years for
 * the other kind. Palette, font and size changes restyle and refit the chart.
 */
#include "Schedule/ScheduleChartView.h"

#include "Schedule/ChartAccessible.h"
#include "Schedule/ScheduleCharts.h"
#include "Shared/LocaleNumbers.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QXYSeries>

#include <algorithm>

namespace {

QString dateText(std::chrono::year_month_day date) {
    return QString::fromStdString(pelmora::formatIsoDate(date));
}

QString rateText(const pelmora::DecimalRate& rate) {
    return formatLocaleDecimal(pelmora::formatDecimalRate(rate)) + QStringLiteral(" %");
}

} // namespace

void ChartFigures::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                               const pelmora::ScheduleInputs& inputs) {
    // The reset makes attached views drop everything, since both the row count and the set of
    // columns can change with the schedule.
    beginResetModel();
    schedule_ = std::move(schedule);
    inputs_ = inputs;
    endResetModel();
}

int ChartFigures::rowCount(const QModelIndex& parent) const {
    // Without a schedule the model is empty, which lets data, changeAt and rowNear return before
    // touching schedule_.
    if (parent.isValid() || !schedule_)
        return 0;
    return static_cast<int>(kind_ == Balance ? schedule_->rows.size() : schedule_->years.size());
}

int ChartFigures::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // For example, a balance chart with no extras and a varying rate has 3 columns, and its third
    // shows the rate.
    const bool extras = schedule_ && schedule_->totals.hasExtras;
    if (kind_ == Years)
        return extras ? 4 : 3;
    return (extras ? 3 : 2) + (schedule_ && schedule_->rateVaries ? 1 : 0);
}

// The balance's columns: date, balance, without extras (with extras), rate (when it varies).
int ChartFigures::balanceColumn(int column) const {
    // Maps a shown column to its slot in the order above. Without extras, shown column 2 is the
    // rate in slot 3; with extras it stays 2. This needs a schedule.
    return column == 2 && !schedule_->totals.hasExtras ? 3 : column;
}

QVariant ChartFigures::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const balance[] = {"Date", "Balance", "Without extras", "Rate"};
    static const char* const years[] = {"Year", "Interest", "Principal", "Extra"};
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromLatin1(
        kind_ == Balance ? balance[schedule_ ? balanceColumn(section) : section] : years[section]);
}

QVariant ChartFigures::data(const QModelIndex& index, int role) const {
    // Checking rowCount also covers a null schedule, whose count is 0.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (kind_ == Balance) {
        const pelmora::ScheduleRow& r = schedule_->rows[row];
        switch (balanceColumn(index.column())) {
        case 0:
            return dateText(r.date);
        case 1:
            return formatLocaleMoney(r.balance);
        case 2: {
            const auto& without = schedule_->balancesWithoutExtras;
            // The balances without extras may be fewer than the schedule's rows, and past their
            // end the cell is empty.
            return row < without.size() ? formatLocaleMoney(without[row]) : QString();
        }
        default:
            return rateText(r.rate);
        }
    }
    const pelmora::ScheduleYear& y = schedule_->years[row];
    switch (index.column()) {
    case 0:
        return QString::number(y.year);
    case 1:
        return formatLocaleMoney(y.interest);
    case 2:
        return formatLocaleMoney(y.principal);
    default:
        return formatLocaleMoney(y.extra);
    }
}

QString ChartFigures::summary() const {
    if (!schedule_ || schedule_->rows.empty())
        return QStringLiteral("No schedule: a field above does not read");
    const pelmora::ScheduleTotals& totals = schedule_->totals;
    if (kind_ == Balance) {
        // Without extras the balance line ends at the payoff; with them, the line without
        // extras ends later, and the sentence tells both ends.
        const int without = static_cast<int>(schedule_->balancesWithoutExtras.size());
        // With extras, the date schedulePaymentDate gives for the count of balances without extras
        // marks where that line ends. Otherwise the payoff date does.
        const auto end =
            totals.hasExtras ? pelmora::schedulePaymentDate(inputs_, without) : totals.payoffDate;
        QString text = QStringLiteral("Balance from %1 on %2 to %3 on %4")
                           .arg(formatLocaleMoney(inputs_.loan), dateText(inputs_.loanDate),
                                formatLocaleMoney(0), dateText(end));
        if (totals.hasExtras)
            text += QStringLiteral("; with extras paid off %1").arg(dateText(totals.payoffDate));
        // rateChangePayments holds payment numbers counted from 1, while changeAt takes a row
        // index, hence the minus one.
        for (const int number : schedule_->rateChangePayments)
            if (const QString change = changeAt(number - 1); !change.isEmpty())
                text += QStringLiteral("; ") + change;
        return text;
    }
    const auto& years = schedule_->years;
    // max_element keeps the first of equal maxima, so the earliest year wins a tie.
    const auto most =
        std::max_element(years.begin(), years.end(),
                         [](const auto& a, const auto& b) { return a.interest < b.interest; });
    return QStringLiteral("Paid per year from %1 to %2: %3 of interest and %4 of principal in "
                          "all; most interest in %5 (%6)")
        .arg(QString::number(years.front().year), QString::number(years.back().year),
             formatLocaleMoney(totals.totalInterest),
             formatLocaleMoney(totals.totalPaid - totals.totalInterest),
             QString::number(most->year), formatLocaleMoney(most->interest));
}

QString ChartFigures::changeAt(int row) const {
    if (kind_ != Balance || !schedule_ || row < 0 || row >= rowCount())
        return {};
    const auto& changes = schedule_->rateChangePayments;
    // A row is a change only when its payment number, row + 1, is listed: a rate change at payment
    // 5 marks row 4.
    if (std::find(changes.begin(), changes.end(), row + 1) == changes.end())
        return {};
    const pelmora::ScheduleRow& r = schedule_->rows[static_cast<std::size_t>(row)];
    return QStringLiteral("rate %1 from payment %2 on %3")
        .arg(rateText(r.rate), QString::number(r.number), dateText(r.date));
}

int ChartFigures::rowNear(double position) const {
    const int rows = rowCount();
    if (rows == 0)
        return -1;
    // Bars stand at whole positions, one per year: 2.4 picks index 2, 2.6 picks 3, and a position
    // outside the bars is clamped to the first or last year.
    if (kind_ == Years)
        return std::clamp(static_cast<int>(std::lround(position)), 0, rows - 1);
    const auto& all = schedule_->rows;
    // lower_bound relies on the rows being ascending by their dates' chart positions. It finds the
    // first row at or past the position.
    const auto after = std::lower_bound(
        all.begin(), all.end(), position,
        [](const pelmora::ScheduleRow& row, double at) { return chartPosition(row.date) < at; });
    if (after == all.end())
        return rows - 1;
    if (after == all.begin())
        return 0;
    const auto before = after - 1;
    // Of the rows on either side the nearer wins, and an exact tie goes to the later one: between
    // positions 10 and 20, 15 picks the row at 20.
    return static_cast<int>(
        (position - chartPosition(before->date) < chartPosition(after->date) - position ? before
                                                                                        : after) -
        all.begin());
}

ScheduleChartView::ScheduleChartView(Kind kind, QWidget* parent)
    : QChartView(parent), kind_(kind), figures_(kind, this) {
    installChartAccessibility();
    setRenderHint(QPainter::Antialiasing);
    fitMinimumSize();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(kind == Balance ? QStringLiteral("Balance chart")
                                      : QStringLiteral("Paid per year chart"));
    // The view starts with an empty chart of its own; setting another would orphan it.
    restyle();
}

void ScheduleChartView::setSchedule(std::shared_ptr<const pelmora::Schedule> schedule,
                                    const pelmora::ScheduleInputs& inputs) {
    figures_.setSchedule(schedule, inputs);
    // No schedule gives an empty chart, so nothing from a schedule that no longer reads stays
    // drawn.
    QChart* made = !schedule          ? new QChart
                   : kind_ == Balance ? makeBalanceChart(inputs, *schedule)
                                      : makeYearChart(*schedule);
    // A chart view gives up its old chart without deleting it.
    QChart* old = chart();
    setChart(made);
    // The old chart is deleted only after setChart, once the view no longer holds it.
    delete old;
    restyle();
    // A plot area that moves can change which axis labels fit, so each change refits. refit's
    // guard stops the loop this would otherwise start.
    connect(made, &QChart::plotAreaChanged, this, [this] { refit(); });
    for (QAbstractSeries* series : made->series()) {
        // Line series report the hovered point, whose x is a chart position that rowNear turns
        // into the nearest payment row.
        if (auto* line = qobject_cast<QXYSeries*>(series))
            connect(line, &QXYSeries::hovered, this, [this](const QPointF& point, bool state) {
                if (state)
                    QToolTip::showText(QCursor::pos(), tipAt(point.x()), this);
                else
                    QToolTip::hideText();
            });
        // Bar series report the bar's index, which tipAt passes on as a position, and rowNear maps
        // it to that year's row.
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
            connect(bars, &QAbstractBarSeries::hovered, this, [this](bool state, int index) {
                if (state)
                    QToolTip::showText(QCursor::pos(), tipAt(index), this);
                else
                    QToolTip::hideText();
            });
    }
    setAccessibleDescription(figures_.summary());
    refit();
}

QString ScheduleChartView::tipAt(double position) const {
    const int row = figures_.rowNear(position);
    if (row < 0)
        return {};
    QStringList lines;
    // There is one line per column the model has: the first column, date or year, stands alone,
    // and the rest read as header, colon, value, such as "Interest: 350.00".
    for (int column = 0; column < figures_.columnCount(); ++column) {
        const QString value =
            figures_.data(figures_.index(row, column), Qt::DisplayRole).toString();
        lines << (column == 0
                      ? value
                      : figures_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() +
                            QStringLiteral(": ") + value);
    }
    if (const QString change = figures_.changeAt(row); !change.isEmpty())
        lines << QStringLiteral("Rate change: ") + change;
    return lines.join(QLatin1Char('\n'));
}

void ScheduleChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    refit();
}

void ScheduleChartView::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    // Both kinds of change alter the labels' size or the chart's colours, so the minimum size, the
    // style and the labels' fit are all redone.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        fitMinimumSize();
        restyle();
        refit();
    }
}

// Room for the axes' labels in the window's font, a plot between them, and the legend:
// with a large font the chart's smallest size grows with it.
void ScheduleChartView::fitMinimumSize() {
    const QFontMetrics metrics = fontMetrics();
    setMinimumSize(36 * metrics.averageCharWidth(), 10 * metrics.height());
}

void ScheduleChartView::restyle() {
    styleChart(chart(), palette(), font());
    setBackgroundBrush(palette().color(QPalette::Base));
}

// Labels change the axes' room, which changes the plot area, which may change the
// labels: a few rounds settle it, and the coarser choice is kept if they do not.
void ScheduleChartView::refit() {
    // activate can move the plot area, whose signal calls refit again, and this flag makes that
    // inner call return at once.
    if (fitting_)
        return;
    fitting_ = true;
    // A true result from fitAxisLabels means the labels changed, so the layout is activated to see
    // whether they still fit.
    for (int round = 0; round < 3 && fitAxisLabels(chart()); ++round)
        chart()->layout()->activate();
    fitting_ = false;
}
