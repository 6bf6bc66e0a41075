// The schedule's PDF report for 100,000 daily payments: the whole export as Export as
// PDF… makes it (figures, both charts, the table), into memory, written now ("new": page
// 1 painted, the table's pages written as text) and painted as it stood before ("today",
// bench/reference), in the same run. The summary after the runs gives the ratio.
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

// Writes the report into `buffer` with `write(buffer, charts)`, the charts made as the
// export makes them.
template <class Write> void writePdf(benchmark::State& state, Write write) {
    Report& r = report();
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const std::unique_ptr<QChart> balance(makeBalanceChart(r.inputs, *r.schedule));
        const std::unique_ptr<QChart> years(makeYearChart(*r.schedule));
        pages = write(buffer, std::vector<QChart*>{balance.get(), years.get()});
        bytes = buffer.size();
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Pdf100000Payments_new(benchmark::State& state) {
    writePdf(state, [](QBuffer& buffer, const std::vector<QChart*>& charts) {
        Report& r = report();
        return writeScheduleReportPdf(buffer, scheduleReportLayout(QPageSize(QPageSize::A4)),
                                      QStringLiteral("Pelmora"), r.figures, charts, r.table);
    });
}

void BM_Pdf100000Payments_today(benchmark::State& state) {
    writePdf(state, [](QBuffer& buffer, const std::vector<QChart*>& charts) {
        Report& r = report();
        QPdfWriter writer(&buffer);
        writer.setPageLayout(scheduleReportLayout(QPageSize(QPageSize::A4)));
        return schedule_report_today::paintScheduleReport(writer, r.figures, charts, r.table);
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
