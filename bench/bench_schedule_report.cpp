// The schedule's PDF report for 100,000 daily payments (1,668 pages): the whole export
// as Export as PDF… makes it (figures, both charts, the table), into memory, painted
// now ("new") and by the painting as it stood before ("today", bench/reference), in the
// same run. The summary after the runs gives the ratio.
#include "RatioTable.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleModels.h"
#include "Schedule/ScheduleReport.h"
#include "reference/schedule_report/ScheduleReportToday.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Report {
    pelmora::ScheduleInputs inputs;
    std::shared_ptr<const pelmora::Schedule> schedule;
    PaymentTable table;
    ReportFigures figures;

    Report() {
        inputs.loan = 1000000000; // 10,000,000.00
        inputs.paymentsPerYear = 365;
        inputs.payments = 100000;
        inputs.annualRate = pelmora::wholePercent(5);
        inputs.loanDate = std::chrono::year{2026} / std::chrono::January / 15;
        schedule = std::make_shared<const pelmora::Schedule>(pelmora::computeSchedule(inputs));
        table.setSchedule(schedule, QLocale(QLocale::English, QLocale::UnitedStates));
        figures.title = QStringLiteral("Amortization Schedule");
        figures.inputs = {{QStringLiteral("Loan"), QStringLiteral("10000000.00")}};
        figures.totals = {{QStringLiteral("Payments made"), QStringLiteral("100000")}};
    }
};

Report& report() {
    static Report r;
    return r;
}

template <class Paint> void paintPdf(benchmark::State& state, Paint paint) {
    Report& r = report();
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(scheduleReportLayout(QPageSize(QPageSize::A4)));
        const std::unique_ptr<QChart> balance(makeBalanceChart(r.inputs, *r.schedule));
        const std::unique_ptr<QChart> years(makeYearChart(*r.schedule));
        pages = paint(writer, r.figures, std::vector<QChart*>{balance.get(), years.get()}, r.table);
        bytes = buffer.size();
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Pdf100000Payments_new(benchmark::State& state) {
    paintPdf(state, [](QPagedPaintDevice& device, const ReportFigures& figures,
                       const std::vector<QChart*>& charts, const ScheduleTable& table) {
        return paintScheduleReport(device, figures, charts, table);
    });
}

void BM_Pdf100000Payments_today(benchmark::State& state) {
    paintPdf(state, [](QPagedPaintDevice& device, const ReportFigures& figures,
                       const std::vector<QChart*>& charts, const ScheduleTable& table) {
        return schedule_report_today::paintScheduleReport(device, figures, charts, table);
    });
}

// One run each is seconds long; the benchmark library then runs each once.
BENCHMARK(BM_Pdf100000Payments_new)->Name("pdf_100000_payments/new")->Unit(benchmark::kSecond);
BENCHMARK(BM_Pdf100000Payments_today)->Name("pdf_100000_payments/today")->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    pelmora::bench::RatioTable reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
