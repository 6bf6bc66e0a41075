// The report's PDF as the export writes it (page 1 painted, the table's pages as text)
// against the same report painted page by page on a QPdfWriter, both read back by poppler:
// the same pages, the same words at the same places, and a file that qpdf finds sound.
#include "Schedule/PdfTextPages.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleModels.h"
#include "Schedule/ScheduleReport.h"
#include "Unit3/PdfWords.h"

#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString run(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        *exitCode = -1;
        return program + " did not run: " + process.errorString();
    }
    *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAll());
}

int pageCount(const QString& path) {
    int exitCode = 0;
    const QString info = run("pdfinfo", {path}, &exitCode);
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return exitCode == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

// qpdf's verdict on the file's structure: empty when sound.
QString qpdfProblems(const QString& path) {
    int exitCode = 0;
    const QString report = run("qpdf", {"--check", path}, &exitCode);
    return exitCode == 0 && report.contains("No syntax or stream encoding errors") ? QString()
                                                                                   : report;
}

// The words in reading order: by page, then by line (lines are 12 points apart and a
// line's words share their baseline), then left to right.
std::vector<PdfWord> sortedWords(const QString& path) {
    QString error;
    std::vector<PdfWord> words = readPdfWords(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.yMax - b.yMax) > 1)
            return a.yMax < b.yMax;
        return a.xMin < b.xMin;
    });
    return words;
}

struct Case {
    const char* label;
    const char* locale;
    int payments;
    int paymentsPerYear;
    bool byYear;
    int fromPage;
    int toPage;
    bool asText; // the table's pages written as text, not painted
};

class ReportPdf : public ::testing::TestWithParam<Case> {};

// A schedule of a few hundred payments spans several table pages; the German locale
// groups with full stops, the French with a narrow no-break space (a code of its own in
// the written fonts; the painter takes it from a fallback font); Arabic with its own
// digits, which the standard fonts lack (the report is painted whole); a range without
// page 1 and one that ends on page 1; the by-year table.
const Case kCases[] = {
    {"english_whole", "en_US", 300, 12, false, 1, 0, true},
    {"german_whole", "de_DE", 300, 12, false, 1, 0, true},
    {"french_whole", "fr_FR", 300, 12, false, 1, 0, true},
    {"arabic_whole", "ar_EG", 130, 12, false, 1, 0, false},
    {"pages_2_to_4", "en_US", 300, 12, false, 2, 4, true},
    {"page_1_only", "en_US", 300, 12, false, 1, 1, true},
    {"by_year", "en_US", 1200, 12, true, 1, 0, true},
};

TEST_P(ReportPdf, WrittenReadsAsPainted) {
    const Case& c = GetParam();
    pelmora::ScheduleInputs inputs;
    inputs.loan = 25000000;
    inputs.annualRate = pelmora::wholePercent(6);
    inputs.paymentsPerYear = c.paymentsPerYear;
    inputs.payments = c.payments;
    inputs.loanDate = std::chrono::year{2026} / std::chrono::March / 15;
    const auto schedule =
        std::make_shared<const pelmora::Schedule>(pelmora::computeSchedule(inputs));
    PaymentTable payments;
    YearTable years;
    payments.setSchedule(schedule, QLocale(c.locale));
    years.setSchedule(schedule, QLocale(c.locale));
    const ScheduleTable& table = c.byYear ? static_cast<const ScheduleTable&>(years) : payments;
    const ReportFigures figures{"Amortization Schedule", {{"Loan", "250,000.00"}}, {}};
    const QPageLayout layout = scheduleReportLayout(QPageSize(QPageSize::A4));
    const std::unique_ptr<QChart> balance(makeBalanceChart(inputs, *schedule));
    const std::unique_ptr<QChart> yearChart(makeYearChart(*schedule));
    const std::vector<QChart*> charts{balance.get(), yearChart.get()};

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString painted = folder.filePath("painted.pdf");
    const QString written = folder.filePath("written.pdf");
    int paintedPages = 0;
    int writtenPages = 0;
    {
        QFile file(painted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        paintedPages = paintScheduleReport(writer, figures, charts, table, c.fromPage, c.toPage);
    }
    QList<int> steps;
    {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        writtenPages = writeScheduleReportPdf(file, layout, "Pelmora", figures, charts, table,
                                              c.fromPage, c.toPage, [&](int done, int total) {
                                                  steps << done << total;
                                                  return true;
                                              });
    }
    ASSERT_GT(paintedPages, 2) << c.label;
    EXPECT_EQ(writtenPages, paintedPages) << c.label;
    const int last = c.toPage > 0 ? c.toPage : paintedPages;
    QList<int> expectedSteps;
    for (int page = c.fromPage; page <= last; ++page)
        expectedSteps << page - c.fromPage << last - c.fromPage + 1;
    EXPECT_EQ(steps, expectedSteps) << c.label;

    EXPECT_EQ(qpdfProblems(written).toStdString(), "") << c.label;
    EXPECT_EQ(pageCount(written), last - c.fromPage + 1) << c.label;
    EXPECT_EQ(pageCount(written), pageCount(painted)) << c.label;
    QFile bytes(written);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.readAll().contains("/BaseFont /Helvetica"), c.asText && last > 1) << c.label;

    // The same words on the same pages, where a reader sees them: the standard font's
    // ascent is not Liberation Sans', so the words are compared by their left and right
    // ends and the bottom of their cells (the baseline plus a near-equal descent).
    const std::vector<PdfWord> expected = sortedWords(painted);
    const std::vector<PdfWord> actual = sortedWords(written);
    ASSERT_EQ(actual.size(), expected.size()) << c.label;
    ASSERT_GT(expected.size(), 10u) << c.label;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PdfWord& e = expected[i];
        const PdfWord& a = actual[i];
        const bool same = a.page == e.page && a.text == e.text && std::abs(a.xMin - e.xMin) < 0.1 &&
                          std::abs(a.xMax - e.xMax) < 0.1 && std::abs(a.yMax - e.yMax) < 0.1;
        ASSERT_TRUE(same) << c.label << ": word " << i << " painted \"" << e.text.toStdString()
                          << "\" on page " << e.page << " at " << e.xMin << "-" << e.xMax << ", "
                          << e.yMax << "; written \"" << a.text.toStdString() << "\" on page "
                          << a.page << " at " << a.xMin << "-" << a.xMax << ", " << a.yMax;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportPdf, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Text with the characters a literal string must escape and WinAnsi's codes above 127
// reads back as given, on a page added to a document that keeps none of its own pages.
TEST(PdfTextPages, TextReadsBackAsGiven) {
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setTitle("Kept title");
        QPainter empty(&writer);
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("text.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    PdfTextPages::Font font{"Helvetica", {}};
    font.widths.fill(600);
    PdfTextPages pdf(file, document.data(), QRectF(0, 0, 595, 842), QPointF(40, 40), {font});
    EXPECT_EQ(pdf.documentPages(), 1);
    const QStringList lines{"(a) b\\c", QString::fromUtf8("1.041,67 € – 5’ Ÿ ½ é −3")};
    pdf.beginPage();
    pdf.setFont(0, 10);
    for (int i = 0; i < lines.size(); ++i)
        pdf.text(0, 20 + 20 * i, lines[i]);
    pdf.line(QPointF(0, 50), QPointF(200, 50), 1);
    EXPECT_THROW(pdf.text(0, 80, QString::fromUtf8("١٠٤١")), std::invalid_argument);
    ASSERT_TRUE(pdf.endPage());
    ASSERT_TRUE(pdf.finish(0));
    file.close();

    EXPECT_EQ(qpdfProblems(path).toStdString(), "");
    EXPECT_EQ(pageCount(path), 1);
    int exitCode = 0;
    EXPECT_TRUE(run("pdfinfo", {path}, &exitCode).contains("Kept title"));
    QString error;
    const std::vector<PdfWord> words = readPdfWords(path, &error);
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    EXPECT_EQ(texts.join(' ').toStdString(), lines.join(' ').toStdString()) << error.toStdString();
    // The first line's left end at the printable area's left edge, its baseline 20 points
    // below the area's top: x 40 from the page's left.
    ASSERT_FALSE(words.empty());
    EXPECT_NEAR(words[0].xMin, 40, 0.01);
}

} // namespace
