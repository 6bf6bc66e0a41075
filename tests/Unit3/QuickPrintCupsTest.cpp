#include "CupsServer.h"
#include "PdfWords.h"
#include "Unit1/Unit1.h"
#include "Unit3/QuickPrint.h"
#include "Unit3/Unit3.h"
#include "support/DialogRecorder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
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

// Where the default printer's device units land on the PDF page, in points: the
// size of one unit, and the printable area's corner that the layout counts from.
struct PagePoints {
    double pointsPerUnit;
    QPointF corner;
};

PagePoints defaultPrinterPage() {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const double pointsPerUnit = 72.0 / printer.resolution();
    return {pointsPerUnit, QPointF(printer.pageRect(QPrinter::DevicePixel).topLeft() -
                                   printer.paperRect(QPrinter::DevicePixel).topLeft()) *
                               pointsPerUnit};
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

// The page comes out of the queue with every text where the layout puts it,
// counted in the printer's own device units from the printable area's corner.
TEST(QuickPrintOnCups, ThePageComesOutOfTheDefaultQueueLaidOutInDeviceUnits) {
    useQueueAsDefault();
    const int before = server->completedJobs(kQueue);
    pelmora::printQuickPage(kValues);
    const std::vector<PdfWord> words = printedWords();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(server->completedJobs(kQueue), before + 1);

    const PagePoints page = defaultPrinterPage();
    const double pointsPerUnit = page.pointsPerUnit;
    const QPointF corner = page.corner;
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
                                  << ") at " << 72.0 / pointsPerUnit << " dpi";
    }
    const auto [left, right] = ruleExtent(words, corner.y() + 600 * pointsPerUnit, pointsPerUnit);
    EXPECT_NEAR(left, corner.x() + 151 * pointsPerUnit, pointsPerUnit);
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
    form3.Edit5->setText("typed");

    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> fromToolbar = printedWords();
    QFile::remove(server->outputPath());
    form1.Print1->trigger();
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> fromMenu = printedWords();
    ASSERT_FALSE(fromToolbar.empty());

    const PagePoints page = defaultPrinterPage();
    const double pointsPerUnit = page.pointsPerUnit;
    const QPointF corner = page.corner;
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

// A drawing that fails once the job has begun must not leave a half page in the
// queue: the job is abandoned and the failure reported.
TEST(QuickPrintOnCups, AFailureWhileDrawingAbandonsTheJob) {
    useQueueAsDefault();
    const int before = server->completedJobs(kQueue);
    try {
        pelmora::printOnDefaultPrinter([](QPainter& painter) {
            painter.drawText(300, 300, "half a page");
            throw std::runtime_error("drawing failed");
        });
        FAIL() << "a failed drawing reported success";
    } catch (const pelmora::PrintError& e) {
        EXPECT_STREQ(e.what(), "The print job on \"pelmora-test\" failed and was abandoned");
    }
    EXPECT_TRUE(server->waitUntilQueueEmpty(10000));
    // Give a job that should not exist the time a real one takes to come out.
    QThread::msleep(3000);
    EXPECT_EQ(server->completedJobs(kQueue), before);
    EXPECT_FALSE(QFileInfo::exists(server->outputPath()));
}

int main(int argc, char** argv) {
    CupsServer cups;
    QString whyNot;
    if (!cups.start(&whyNot)) {
        std::cout << "SKIPPED: a private CUPS scheduler could not be started: "
                  << whyNot.toStdString() << std::endl;
        return 77;
    }
    server = &cups;
    // Every CUPS client in this process, Qt's print support included, talks to the
    // private scheduler; no user or environment choice of printer gets in the way.
    qputenv("CUPS_SERVER", cups.socketPath().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
