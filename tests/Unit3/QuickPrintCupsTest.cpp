#include "PdfWords.h"
#include "Unit1/Unit1.h"
#include "Unit3/QuickPrint.h"
#include "Unit3/ReportOutput.h"
#include "Unit3/Unit3.h"
#include "support/Calculations.h"
#include "support/CupsServer.h"
#include "support/DialogRecorder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>

// Prints through a real CUPS scheduler started by the test itself, into a PDF
// queue made the default printer, and reads the page that comes out.

namespace {

CupsServer* server = nullptr;
const QString kQueue = "pelmora-test";

const pelmora::SummaryTexts kValues = {
    "100000", "Monthly 12", "1", "10", "100833.33", "100833.33", "100000",
    "833.33", "100833.33",  "0", "0",  "0.00",      "100833.33"};

void useQueueAsDefault() {
    QString error;
    server->removeQueue(kQueue, &error);
    ASSERT_TRUE(server->addPdfQueue(kQueue, &error)) << error.toStdString();
    ASSERT_TRUE(server->makeDefault(kQueue, &error)) << error.toStdString();
    QFile::remove(server->outputPath());
}

// Waits for the job to leave the queue and for its file; a file exists at zero
// bytes while the filter is still writing it.
std::vector<PdfWord> printedWords() {
    EXPECT_TRUE(server->waitUntilQueueEmpty(60000)) << "the job is still queued after 60 s";
    const QFileInfo out(server->outputPath());
    EXPECT_TRUE(out.exists() && out.size() > 0)
        << "no page came out at " << out.filePath().toStdString();
    QString error;
    std::vector<PdfWord> words = readPdfWords(server->outputPath(), &error);
    EXPECT_FALSE(words.empty()) << error.toStdString();
    return words;
}

// Answers Print… and Export as PDF… in place of a user.
class AnsweredDialogs : public pelmora::ReportDialogs {
public:
    AnsweredDialogs() { pelmora::setReportDialogs(this); }
    ~AnsweredDialogs() override { pelmora::setReportDialogs(nullptr); }
    AnsweredDialogs(const AnsweredDialogs&) = delete;
    AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

    bool choosePrinter(QPrinter& printer, QWidget* parent) override {
        return printAnswer && printAnswer(printer, parent);
    }
    QString choosePdfFile(QWidget*) override { return pdfFile; }

    std::function<bool(QPrinter&, QWidget*)> printAnswer;
    QString pdfFile;
};

// Every report job runs at 600 device units per inch: one unit in PDF points.
constexpr double kPointsPerUnit = 72.0 / 600;

// Where the default printer's printable area begins on the PDF page, in points:
// the corner the layout counts from.
QPointF defaultPrinterCorner() {
    const QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return printer.pageLayout().paintRectPoints().topLeft();
}

// The spool directory CUPS' client library writes its temporary files to, kept
// apart for this test so that a spool file left behind can be seen.
QString spoolDirectory() {
    return qEnvironmentVariable("TMPDIR");
}

QStringList spoolFiles() {
    return QDir(spoolDirectory()).entryList(QDir::Files | QDir::Hidden);
}

// The label lines of the page: the words that start a line at the label column
// (where "Amount" stands), top to bottom, from "Amount" down.
std::vector<PdfWord> labelLineStarts(const std::vector<PdfWord>& words) {
    const auto amount = std::find_if(words.begin(), words.end(),
                                     [](const PdfWord& w) { return w.text == "Amount"; });
    if (amount == words.end())
        return {};
    std::vector<PdfWord> starts;
    for (const PdfWord& word : words)
        if (std::abs(word.xMin - amount->xMin) < 0.5 && word.yMin >= amount->yMin - 0.01 &&
            word.text != "_")
            starts.push_back(word);
    std::sort(starts.begin(), starts.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
    return starts;
}

// The page as a grey picture at 144 dpi (two pixels a point), from pdftoppm.
QImage pagePicture(const QString& pdfPath, const QString& outputBase) {
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "144", "-gray", "-singlefile", "-png", pdfPath, outputBase});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(outputBase + ".png");
}

// The bands of rows that hold ink in columns [left, right) between the rows top and
// bottom: each band is a stretch of inked rows with a blank row above and below.
int inkBands(const QImage& picture, int left, int right, int top, int bottom) {
    int bands = 0;
    bool inBand = false;
    for (int y = top; y < bottom; ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < 128;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace

TEST(QuickPrintOnCups, WithoutADefaultPrinterNothingIsPrintedAndTheErrorSaysWhy) {
    QString error;
    server->removeQueue(kQueue, &error);
    try {
        pelmora::printQuickPage(kValues);
        FAIL() << "printing without a default printer reported success";
    } catch (const pelmora::PrintError& e) {
        EXPECT_STREQ(e.what(), "There is no default printer to print the result on");
    }
}

// The page comes out of the queue with every text where the layout puts it, in
// device units of 1/600 inch from the printable area's corner, whatever resolution
// the queue reports.
TEST(QuickPrintOnCups, ThePageComesOutOfTheDefaultQueueLaidOutInDeviceUnits) {
    useQueueAsDefault();
    const int before = server->completedJobs(kQueue);
    pelmora::printQuickPage(kValues);
    const std::vector<PdfWord> words = printedWords();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(server->completedJobs(kQueue), before + 1);

    const double pointsPerUnit = kPointsPerUnit;
    const QPointF corner = defaultPrinterCorner();
    const struct {
        const char* text;
        int x;
        int y;
    } expected[] = {
        {"Pelmora", 150, 400},
        {"Result Summary", 150, 800},
        {"Amount borrowed (Loan) :", 150, 950},
        {"Total Principal & Interest (P & I) :", 150, 1850},
        {"Total Paid over Term (P,I,T & I) :", 150, 2450},
        {"Monthly 12", 1550, 1050},
        {"833.33", 1550, 1750},
        {"0.00", 1550, 2270},
    };
    for (const auto& text : expected) {
        const PdfWord* found = findPhrase(words, text.text, corner.x() + text.x * pointsPerUnit,
                                          corner.y() + text.y * pointsPerUnit, pointsPerUnit);
        EXPECT_NE(found, nullptr) << "\"" << text.text << "\" not at (" << text.x << ", " << text.y
                                  << ")";
    }
    const auto [left, right] = ruleExtent(words, corner.y() + 600 * pointsPerUnit, pointsPerUnit);
    EXPECT_NEAR(left, corner.x() + 151 * pointsPerUnit, pointsPerUnit);
}

// Measured on the printed PDF alone, in points: the lines of the first group stand
// one 12-point line apart, no two label lines run into each other on the picture of
// the page, and each long rule spans 7.5 inches. A job at the queue's own 1200 dpi
// gives lines 6 points apart and 3.75-inch rules.
TEST(QuickPrintOnCups, ThePrintedPageReadsCleanlyMeasuredInPoints) {
    useQueueAsDefault();
    pelmora::printQuickPage(kValues);
    const std::vector<PdfWord> words = printedWords();
    const std::vector<PdfWord> lines = labelLineStarts(words);
    const char* const firstWords[] = {"Amount",  "Payment", "Period", "Annual", "Payment",
                                      "Payment", "Total",   "Total",  "Total",  "Total",
                                      "Total",   "Total",   "Total"};
    ASSERT_EQ(lines.size(), std::size(firstWords));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, firstWords[i]) << "label line " << i;
    for (size_t i = 1; i < 6; ++i)
        EXPECT_NEAR(lines[i].yMin - lines[i - 1].yMin, 12.0, 0.05)
            << "label lines " << i - 1 << " and " << i << " of the first group";

    // Ink: in the label column, between the first label's top and the last one's
    // bottom, every label line is a band of its own.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QImage picture = pagePicture(server->outputPath(), pictures.filePath("page"));
    ASSERT_FALSE(picture.isNull()) << "pdftoppm gave no picture";
    const double pixelsPerPoint = 2.0;
    const PdfWord& valueColumn = *findPhrase(words, "100000", lines[0].xMax, lines[0].yMin, 200);
    EXPECT_EQ(inkBands(picture, int(lines[0].xMin * pixelsPerPoint),
                       int(valueColumn.xMin * pixelsPerPoint) - 2,
                       int(lines.front().yMin * pixelsPerPoint),
                       int(lines.back().yMax * pixelsPerPoint) + 1),
              int(lines.size()))
        << "label lines run into each other on the picture of the page";

    for (int y : {200, 600, 2700}) {
        const double top = defaultPrinterCorner().y() + y * kPointsPerUnit;
        const auto [left, right] = ruleExtent(words, top, kPointsPerUnit);
        const auto underscore = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
            return w.text == "_" && std::abs(w.yMin - top) <= kPointsPerUnit;
        });
        ASSERT_NE(underscore, words.end()) << "no long rule at " << y;
        EXPECT_NEAR(right - left, 540.0, underscore->xMax - underscore->xMin)
            << "long rule at " << y << " from " << left << " to " << right << " pt";
    }
}

// The app's own print command, from the toolbar and from the menu: the main window's
// figures of the last Calculate on the page, never what was typed into the summary
// window, and the two pages alike word for word.
TEST(QuickPrintOnCups, ToolbarAndMenuPrintTheSameFiguresOnIdenticalPages) {
    useQueueAsDefault();
    DialogRecorder boxes;
    TForm1 form1;
    TForm3 form3;
    form1.setForms(&form3, nullptr);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    QTest::mouseClick(form1.BitBtn1, Qt::LeftButton); // Calculate
    ASSERT_TRUE(waitForCalculations(form1));
    form3.Edit5->setText("typed");

    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> fromToolbar = printedWords();
    QFile::remove(server->outputPath());
    form1.Print1->trigger();
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> fromMenu = printedWords();
    ASSERT_FALSE(fromToolbar.empty());

    const double pointsPerUnit = kPointsPerUnit;
    const QPointF corner = defaultPrinterCorner();
    const struct {
        const char* text;
        int y;
    } values[] = {{"100000", 950},     {"Monthly 12", 1050}, {"1", 1150},      {"10", 1250},
                  {"100833.33", 1350}, {"100833.33", 1450},  {"100000", 1650}, {"833.33", 1750},
                  {"100833.33", 1870}, {"0", 2050},          {"0", 2150},      {"0.00", 2270},
                  {"100833.33", 2450}};
    for (const auto& value : values)
        EXPECT_NE(findPhrase(fromToolbar, value.text, corner.x() + 1550 * pointsPerUnit,
                             corner.y() + value.y * pointsPerUnit, pointsPerUnit),
                  nullptr)
            << "\"" << value.text << "\" not at (1550, " << value.y << ")";
    for (const PdfWord& word : fromToolbar)
        EXPECT_NE(word.text, "typed") << "text typed into the summary reached the page";

    ASSERT_EQ(fromToolbar.size(), fromMenu.size());
    for (size_t i = 0; i < fromToolbar.size(); ++i) {
        EXPECT_EQ(fromToolbar[i].text, fromMenu[i].text) << "word " << i;
        EXPECT_DOUBLE_EQ(fromToolbar[i].xMin, fromMenu[i].xMin) << "word " << i;
        EXPECT_DOUBLE_EQ(fromToolbar[i].yMin, fromMenu[i].yMin) << "word " << i;
    }
}

// Print… on the queue and Export as PDF… put every word where the quick print puts
// it on the page out of the queue, to a hundredth of a point.
TEST(QuickPrintOnCups, PrintDialogAndExportPlaceTheTextsAsTheQueuePrintsThem) {
    useQueueAsDefault();
    DialogRecorder boxes;
    AnsweredDialogs answers;
    TForm1 form1;
    TForm3 form3;
    form1.setForms(&form3, nullptr);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    QTest::mouseClick(form1.BitBtn1, Qt::LeftButton); // Calculate
    ASSERT_TRUE(waitForCalculations(form1));

    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton);
    const std::vector<PdfWord> quick = printedWords();
    QFile::remove(server->outputPath());

    // The standard print dialog, with the queue picked in its printer list.
    answers.printAnswer = [](QPrinter& printer, QWidget* parent) {
        const std::unique_ptr<QPrintDialog> dialog = pelmora::makePrintDialog(printer, parent);
        dialog->open();
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!printers || !buttons || printers->findText(kQueue) < 0) {
            ADD_FAILURE() << "the print dialog does not offer the queue " << kQueue.toStdString();
            return false;
        }
        printers->setCurrentIndex(printers->findText(kQueue));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return dialog->result() == QDialog::Accepted;
    };
    const int before = server->completedJobs(kQueue);
    form1.PrintDialog1->trigger();
    const std::vector<PdfWord> fromDialog = printedWords();
    EXPECT_EQ(server->completedJobs(kQueue), before + 1);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    answers.pdfFile = dir.filePath("exported.pdf");
    form1.ExportPdf1->trigger();
    QString error;
    const std::vector<PdfWord> exported = readPdfWords(answers.pdfFile, &error);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();

    ASSERT_FALSE(quick.empty());
    for (const auto& [name, other] :
         {std::pair{"Print…", &fromDialog}, std::pair{"Export as PDF…", &exported}}) {
        ASSERT_EQ(other->size(), quick.size()) << name;
        for (size_t i = 0; i < quick.size(); ++i) {
            EXPECT_EQ((*other)[i].text, quick[i].text) << name << ", word " << i;
            EXPECT_NEAR((*other)[i].xMin, quick[i].xMin, 0.01) << name << ", word " << i;
            EXPECT_NEAR((*other)[i].yMin, quick[i].yMin, 0.01) << name << ", word " << i;
        }
    }
}

// The page is drawn whole before any job is begun: a drawing that fails leaves no
// job in the queue and no spool file behind, twice over, and the queue prints as
// before after.
TEST(QuickPrintOnCups, AFailureWhileDrawingBeginsNoJob) {
    useQueueAsDefault();
    const int before = server->completedJobs(kQueue);
    const QStringList spooledBefore = spoolFiles();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            pelmora::printOnDefaultPrinter([](QPainter& painter) {
                painter.drawText(300, 300, "half a page");
                throw std::runtime_error("drawing failed");
            });
            FAIL() << "a failed drawing reported success";
        } catch (const pelmora::PrintError& e) {
            EXPECT_STREQ(e.what(), "The page could not be drawn; nothing was sent to the printer "
                                   "\"pelmora-test\"");
        }
        EXPECT_EQ(spoolFiles().join(' ').toStdString(), spooledBefore.join(' ').toStdString())
            << "attempt " << attempt << " left its spool file in "
            << spoolDirectory().toStdString();
    }
    EXPECT_TRUE(server->waitUntilQueueEmpty(10000));
    // Give a job that should not exist the time a real one takes to come out.
    QThread::msleep(3000);
    EXPECT_EQ(server->completedJobs(kQueue), before);
    EXPECT_FALSE(QFileInfo::exists(server->outputPath()));

    pelmora::printQuickPage(kValues);
    EXPECT_FALSE(printedWords().empty()) << "the queue no longer prints after a failed drawing";
    EXPECT_EQ(server->completedJobs(kQueue), before + 1);
}

// A queue that refuses jobs (cupsreject): the quick print from the window ends in a
// message naming the printer and the scheduler's reason, never in silence, and nothing
// comes out; once the queue takes jobs again, the next quick print comes out.
TEST(QuickPrintOnCups, ARejectingQueueIsReportedAndTheNextJobPrints) {
    useQueueAsDefault();
    QString error;
    ASSERT_TRUE(server->rejectJobs(kQueue, "Out of paper in tray 2", &error))
        << error.toStdString();
    DialogRecorder boxes;
    TForm1 form1;
    TForm3 form3;
    form1.setForms(&form3, nullptr);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    QTest::mouseClick(form1.BitBtn1, Qt::LeftButton); // Calculate
    ASSERT_TRUE(waitForCalculations(form1));
    const int before = server->completedJobs(kQueue);

    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(boxes.errors, QStringList{"The printer \"pelmora-test\" refused the print job: "
                                        "Destination \"pelmora-test\" is not accepting jobs "
                                        "(Out of paper in tray 2)."});
    EXPECT_TRUE(server->waitUntilQueueEmpty(10000));
    EXPECT_EQ(server->completedJobs(kQueue), before);
    EXPECT_FALSE(QFileInfo::exists(server->outputPath()));

    ASSERT_TRUE(server->acceptJobs(kQueue, &error)) << error.toStdString();
    boxes.clear();
    form1.Print1->trigger();
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    EXPECT_FALSE(printedWords().empty()) << "the queue does not print once it takes jobs again";
    EXPECT_EQ(server->completedJobs(kQueue), before + 1);
}

int main(int argc, char** argv) {
    CupsServer cups;
    if (!cups.startForThisProcess())
        return 77;
    server = &cups;
    // CUPS' client library spools each job in TMPDIR; a directory of the test's own
    // shows whether a job leaves its spool file behind.
    QTemporaryDir spool;
    if (!spool.isValid()) {
        std::cout << "no temporary directory for the spool files" << std::endl;
        return 1;
    }
    qputenv("TMPDIR", spool.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
