// The comparison window's pictures and ways out: the two charts, CSV, PDF and the
// clipboard. Each reads the comparison shown.
#include "Compare/CompareWindow.h"

#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/SafeFile.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QValueAxis>

#include <memory>

namespace {

// A chart is a picture: the only place an amount becomes a floating-point number.
double plotted(pelmora::Money cents) {
    return static_cast<double>(cents) / 100.0;
}

// Noon UTC of the date in a date axis's milliseconds, so no time zone moves the day.
double plotted(std::chrono::year_month_day date) {
    return (static_cast<double>(std::chrono::sys_days{date}.time_since_epoch().count()) + 0.5) *
           86'400'000.0;
}

constexpr std::size_t kMostPoints = 1200; // per line; a smooth curve needs no more

QChart* courseChart(const QString& title, const std::vector<pelmora::Offer>& offers,
                    const pelmora::Comparison& comparison, bool cost) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("yyyy"));
    time->setTitleText(QStringLiteral("Date"));
    auto* amount = new QValueAxis;
    amount->setLabelFormat(QStringLiteral("%.0f"));
    amount->setTitleText(cost ? QStringLiteral("Interest and fees so far")
                              : QStringLiteral("Balance"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    double top = 0;
    for (std::size_t i = 0; i < comparison.offers.size(); ++i) {
        const auto& course = comparison.offers[i].course;
        auto* line = new QLineSeries;
        line->setName(QString::fromStdString(offers[i].name));
        const std::size_t step = std::max<std::size_t>(1, course.size() / kMostPoints);
        QList<QPointF> points;
        for (std::size_t k = 0; k < course.size(); k += step) {
            const pelmora::Money value = cost ? course[k].costSoFar : course[k].balance;
            points.append({plotted(course[k].date), plotted(value)});
        }
        const pelmora::OfferPoint& last = course.back();
        points.append({plotted(last.date), plotted(cost ? last.costSoFar : last.balance)});
        for (const QPointF& point : points)
            top = std::max(top, point.y());
        line->replace(points);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(amount);
    }
    amount->setRange(0, top > 0 ? top * 1.05 : 1);
    amount->applyNiceNumbers();
    return chart;
}

void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart(); // a view gives up its old chart without deleting it
    view->setChart(chart);
    delete old;
}

} // namespace

void CompareWindow::showCharts() {
    if (!comparison_) {
        replaceChart(balanceChart, new QChart);
        replaceChart(costChart, new QChart);
        return;
    }
    replaceChart(balanceChart,
                 courseChart(QStringLiteral("Balance"), offers_, *comparison_, false));
    replaceChart(costChart,
                 courseChart(QStringLiteral("Cumulative cost"), offers_, *comparison_, true));
}

QString CompareWindow::tableText() const {
    QStringList lines;
    QStringList header{QString()};
    for (int c = 0; c < table->columnCount(); ++c)
        header << table->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells{table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CompareWindow::copy() {
    if (comparison_)
        QApplication::clipboard()->setText(tableText());
}

void CompareWindow::exportCsv() {
    report([this] {
        if (!comparison_)
            return;
        const QString path = fileDialogs().saveFileName(this, QStringLiteral("Export as CSV"),
                                                        QStringLiteral("comparison.csv"),
                                                        QStringLiteral("CSV files (*.csv)"));
        if (!path.isEmpty())
            writeFileSafely(
                path, QByteArray::fromStdString(pelmora::comparisonCsv(*comparison_, offers_)));
    });
}

void CompareWindow::exportPdf() {
    report([this] {
        if (!comparison_)
            return;
        const QString path = fileDialogs().saveFileName(this, QStringLiteral("Export as PDF"),
                                                        QStringLiteral("comparison.pdf"),
                                                        QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty())
            return;
        SafeFile file(path);
        {
            QPdfWriter writer(&file);
            writer.setTitle(QStringLiteral("Compare Offers"));
            writer.setCreator(QStringLiteral("Pelmora"));
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            writer.setResolution(300);
            QPainter painter(&writer);
            const QRect page = painter.viewport();
            // The table and the break-even as the window shows them, then the two charts,
            // each scaled to the page's width.
            int y = 0;
            const auto place = [&](QWidget* widget, int height) {
                const double scale = static_cast<double>(page.width()) / widget->width();
                painter.save();
                painter.translate(0, y);
                painter.scale(scale, scale);
                widget->render(&painter, QPoint(), QRegion(0, 0, widget->width(), height),
                               QWidget::DrawChildren);
                painter.restore();
                y += static_cast<int>(height * scale) + page.height() / 40;
            };
            const int tableHeight = table->horizontalHeader()->height() +
                                    table->verticalHeader()->length() + 2 * table->frameWidth();
            place(table, std::min(tableHeight, table->height()));
            place(breakEvenText->parentWidget(), breakEvenText->parentWidget()->height());
            // The charts are made anew and laid out in a scene of their own at the size
            // the window shows them: a view's chart keeps the legend of its last layout on
            // screen, which left every offer but the first out of it on paper.
            for (const bool cost : {false, true}) {
                const QChartView* view = cost ? costChart : balanceChart;
                const QSizeF size = view->size();
                const double scale = static_cast<double>(page.width()) / size.width();
                if (y + size.height() * scale > page.height()) {
                    writer.newPage();
                    y = 0;
                }
                const std::unique_ptr<QChart> chart(courseChart(
                    cost ? QStringLiteral("Cumulative cost") : QStringLiteral("Balance"), offers_,
                    *comparison_, cost));
                QGraphicsScene scene;
                scene.addItem(chart.get());
                chart->setGeometry(QRectF(QPointF(0, 0), size));
                chart->layout()->activate();
                scene.setSceneRect(QRectF(QPointF(0, 0), size));
                const QRectF target(0, y, page.width(), size.height() * scale);
                scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
                scene.removeItem(chart.get());
                y += static_cast<int>(target.height()) + page.height() / 40;
            }
        }
        file.commit();
    });
}
