// File > Print… and File > Export as PDF…, driven through the main window's menu
// with no printer anywhere: the page comes out as a PDF through the print dialog's
// print to file and through the export, each text where the layout puts it in
// points, and the two files alike.
#include "Unit3/ReportOutput.h"
#include "PdfWords.h"
#include "QStringPrinter.h"
#include "Shared/SafeFile.h"
#include "Unit1/Unit1.h"
#include "Unit3/QuickPrint.h"
#include "Unit3/Unit3.h"
#include "support/Calculations.h"
#include "support/DialogRecorder.h"
#include "support/FaultyChild.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// One device unit of the report in PDF points, and the corner of the report's PDF
// page the layout counts from.
constexpr double kPointsPerUnit = 72.0 / 600;
const QPointF kCorner(18, 36);

struct Placed {
    const char* text;
    int x;
    int y;
};

// The page's texts after a Calculate on the window's start values, with the top-left
// corner of each text's cell in device units.
const Placed kPage[] = {
    {"Pelmora", 150, 400},
    {"Result Summary", 150, 800},
    {"Amount borrowed (Loan) :", 150, 950},
    {"Payment Frequency :", 150, 1050},
    {"Period :", 150, 1150},
    {"Annual Interest Rate :", 150, 1250},
    {"Payment (P & I) :", 150, 1350},
    {"Payment (P,I,T & I) :", 150, 1450},
    {"Total Principal Paid :", 150, 1650},
    {"Total Interest Paid :", 150, 1750},
    {"Total Principal & Interest (P & I) :", 150, 1850},
    {"Total Taxes Paid :", 150, 2050},
    {"Total Insurance Paid :", 150, 2150},
    {"Total Taxes & Insurance :", 150, 2250},
    {"Total Paid over Term (P,I,T & I) :", 150, 2450},
    {"100000", 1550, 950},
    {"Monthly 12", 1550, 1050},
    {"1", 1550, 1150},
    {"10", 1550, 1250},
    {"100833.33", 1550, 1350},
    {"100833.33", 1550, 1450},
    {"100000", 1550, 1650},
    {"833.33", 1550, 1750},
    {"100833.33", 1550, 1870},
    {"0", 1550, 2050},
    {"0", 1550, 2150},
    {"0.00", 1550, 2270},
    {"100833.33", 1550, 2450},
};

// Answers the report's dialogs in place of a user and counts them.
class AnsweredDialogs : public pelmora::ReportDialogs {
public:
    AnsweredDialogs() { pelmora::setReportDialogs(this); }
    ~AnsweredDialogs() override { pelmora::setReportDialogs(nullptr); }
    AnsweredDialogs(const AnsweredDialogs&) = delete;
    AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

    bool choosePrinter(QPrinter& printer, QWidget* parent) override {
        ++printDialogs;
        return printAnswer ? printAnswer(printer, parent) : false;
    }
    QString choosePdfFile(QWidget*) override {
        ++fileDialogs;
        return pdfFile;
    }

    std::function<bool(QPrinter&, QWidget*)> printAnswer; // none: Cancel
    QString pdfFile;                                      // empty: Cancel
    int printDialogs = 0;
    int fileDialogs = 0;
};

// The standard print dialog as Print… builds it, answered as a user would: pick
// "Print to File (PDF)", type the file's name, press Print.
bool printToFileInTheStandardDialog(QPrinter& printer, QWidget* parent, const QString& path) {
    const std::unique_ptr<QPrintDialog> dialog = pelmora::makePrintDialog(printer, parent);
    dialog->open();
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* fileName = dialog->findChild<QLineEdit*>("filename");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!printers || !fileName || !buttons) {
        ADD_FAILURE() << "the print dialog has no printer list, file name or buttons";
        return false;
    }
    const int toFile = printers->findText("PDF", Qt::MatchContains);
    EXPECT_GE(toFile, 0) << "the print dialog offers no print to file";
    printers->setCurrentIndex(toFile);
    fileName->selectAll();
    QTest::keyClicks(fileName, path);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return dialog->result() == QDialog::Accepted;
}

class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form1.setForms(&form3, nullptr);
        form1.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
        QTest::mouseClick(form1.BitBtn1, Qt::LeftButton); // Calculate
        ASSERT_TRUE(waitForCalculations(form1));
    }

    std::vector<PdfWord> wordsOf(const QString& path) {
        EXPECT_TRUE(QFileInfo(path).size() > 0) << "no PDF at " << path.toStdString();
        QString error;
        std::vector<PdfWord> words = readPdfWords(path, &error);
        EXPECT_FALSE(words.empty()) << error.toStdString();
        return words;
    }

    QTemporaryDir dir;
    DialogRecorder boxes;
    AnsweredDialogs answers;
    TForm1 form1;
    TForm3 form3;
};

// Export as PDF…: one page with every text at its place in points (the layout's
// 1/600 inch units from the printable area's corner) and 7.5-inch long rules.
TEST_F(ReportOutput, ExportAsPdfPutsEveryTextAtItsPlaceInPoints) {
    answers.pdfFile = dir.filePath("report.pdf");
    form1.ExportPdf1->trigger();
    EXPECT_EQ(answers.fileDialogs, 1);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> words = wordsOf(answers.pdfFile);
    ASSERT_FALSE(words.empty());

    for (const Placed& text : kPage) {
        const double x = kCorner.x() + text.x * kPointsPerUnit;
        const double y = kCorner.y() + text.y * kPointsPerUnit;
        EXPECT_NE(findPhrase(words, text.text, x, y, kPointsPerUnit), nullptr)
            << "\"" << text.text << "\" not at (" << x << ", " << y << ") pt";
    }
    for (const PdfWord& word : words)
        EXPECT_EQ(word.page, 1) << "\"" << word.text.toStdString() << "\" on another page";
    for (int y : {200, 600, 2700}) {
        const auto [left, right] =
            ruleExtent(words, kCorner.y() + y * kPointsPerUnit, kPointsPerUnit);
        EXPECT_NEAR(left, kCorner.x() + 151 * kPointsPerUnit, kPointsPerUnit) << "rule at " << y;
        EXPECT_NEAR(right - left, 540.0, 6.0) << "rule at " << y;
    }
}

// Print… with no printer at all: the standard dialog's print to file writes the
// same page as the export, every word at the same place.
TEST_F(ReportOutput, PrintDialogsPrintToFileWritesTheSamePageAsTheExport) {
    const QString printed = dir.filePath("printed.pdf");
    answers.printAnswer = [&](QPrinter& printer, QWidget* parent) {
        return printToFileInTheStandardDialog(printer, parent, printed);
    };
    form1.PrintDialog1->trigger();
    EXPECT_EQ(answers.printDialogs, 1);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    const std::vector<PdfWord> fromDialog = wordsOf(printed);

    answers.pdfFile = dir.filePath("exported.pdf");
    form1.ExportPdf1->trigger();
    const std::vector<PdfWord> exported = wordsOf(answers.pdfFile);

    ASSERT_EQ(fromDialog.size(), exported.size());
    ASSERT_FALSE(exported.empty());
    for (size_t i = 0; i < exported.size(); ++i) {
        EXPECT_EQ(fromDialog[i].text, exported[i].text) << "word " << i;
        EXPECT_NEAR(fromDialog[i].xMin, exported[i].xMin, 0.01) << "word " << i;
        EXPECT_NEAR(fromDialog[i].yMin, exported[i].yMin, 0.01) << "word " << i;
    }
}

// Cancelling either dialog prints and writes nothing and says nothing; the summary's
// fields were filled before the dialog, as the quick print fills them.
TEST_F(ReportOutput, CancelledDialogsPrintNothing) {
    form3.Edit5->setText("typed");
    form1.PrintDialog1->trigger();
    form1.ExportPdf1->trigger();
    EXPECT_EQ(answers.printDialogs, 1);
    EXPECT_EQ(answers.fileDialogs, 1);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
    EXPECT_TRUE(boxes.notices.isEmpty()) << boxes.notices.join('|').toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(form3.Edit5->text(), "100833.33");
}

// A PDF that cannot be written, exported or printed to file, is reported in the error
// box with the file and the system's reason, and an old file of that name is left byte
// for byte: under a file size limit, on a file system that fills up, in a folder that
// takes no new file, in a folder that does not exist, under a folder's name. Each runs
// in a child process, which reports what the user saw and what the folder holds.
TEST_F(ReportOutput, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    struct Case {
        const char* label;
        bool printToFile;
        std::function<QString(const QString& folder)> arrange; // empty text: arranged
        const char* target;
        bool oldFile;
        const char* reason;
    };
    const auto limit = [](const QString&) {
        return faulty::limitFileSize(4096) ? QString() : QStringLiteral("no limit");
    };
    const auto tinyFileSystem = [](const QString& folder) {
        if (!faulty::mountTinyFileSystem(folder, 16))
            return QStringLiteral("cannot mount a tmpfs here");
        return faulty::writeBytes(folder + "/report.pdf", QByteArray(8000, 'o'))
                   ? QString()
                   : QStringLiteral("no old file");
    };
    const auto readOnlyFolder = [](const QString& folder) {
        const QByteArray file = QFile::encodeName(folder + "/report.pdf");
        if ((::getuid() == 0 && ::chown(file.constData(), 65534, 65534) != 0) ||
            ::chmod(QFile::encodeName(folder).constData(), 0555) != 0 || !faulty::dropRoot())
            return QStringLiteral("cannot drop root");
        return QString();
    };
    const auto nothing = [](const QString&) { return QString(); };
    const auto subfolder = [](const QString& folder) {
        return QDir(folder).mkdir("sub") ? QString() : QStringLiteral("no folder");
    };
    const Case cases[] = {
        {"export, size limit", false, limit, "report.pdf", true, "File too large"},
        {"print to file, size limit", true, limit, "report.pdf", true, "File too large"},
        {"export, full file system", false, tinyFileSystem, "report.pdf", true,
         "No space left on device"},
        {"print to file, full file system", true, tinyFileSystem, "report.pdf", true,
         "No space left on device"},
        {"print to file, read-only folder", true, readOnlyFolder, "report.pdf", true,
         "Permission denied"},
        {"export, missing folder", false, nothing, "no such folder/report.pdf", false,
         "No such file or directory"},
        {"print to file, missing folder", true, nothing, "no such folder/report.pdf", false,
         "No such file or directory"},
        {"print to file, a folder's name", true, subfolder, "sub", false, "Is a directory"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(c.target);
        const QByteArray old(8000, 'o');
        if (c.oldFile) {
            ASSERT_TRUE(faulty::writeBytes(path, old));
        }
        const QString report = faulty::runInChild([&] {
            const QString notPossible = c.arrange(folder.path());
            if (!notPossible.isEmpty())
                return "skip: " + notPossible;
            boxes.clear();
            if (c.printToFile) {
                answers.printAnswer = [&](QPrinter& printer, QWidget*) {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(path);
                    return true;
                };
                form1.PrintDialog1->trigger();
            } else {
                answers.pdfFile = path;
                form1.ExportPdf1->trigger();
            }
            const QByteArray now = faulty::fileBytes(path);
            return boxes.errors.join('|') + "\n" +
                   (now == old               ? "old"
                    : now.startsWith("%PDF") ? "new"
                                             : "other") +
                   "\n" + faulty::filesIn(folder.path()).join(',');
        });
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
        if (report.startsWith("skip: ")) {
            std::cout << c.label << " skipped: " << report.toStdString() << '\n';
            continue;
        }
        const QStringList lines = report.split('\n');
        ASSERT_EQ(lines.size(), 3) << c.label << ": " << report.toStdString();
        EXPECT_EQ(lines[0], fileWriteMessage(path, c.reason) + ".") << c.label;
        EXPECT_EQ(lines[1], c.oldFile ? "old" : "other") << c.label;
        EXPECT_EQ(lines[2], c.oldFile ? QString(c.target) : QString()) << c.label;
    }
}

// The standard file dialog of Export as PDF… saves, and adds ".pdf" to a name typed
// without it.
TEST_F(ReportOutput, TheExportFileDialogSavesUnderTheTypedNameAsPdf) {
    const std::unique_ptr<QFileDialog> dialog = pelmora::makePdfFileDialog(&form1);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(dir.path());
    dialog->open();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, "loan report");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{dir.filePath("loan report.pdf")});
}

// A drawing that fails on a PDF file leaves no half-written file behind.
TEST(ReportPdfJob, AFailedDrawingLeavesNoPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("half.pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    try {
        pelmora::printPage(std::move(printer), [](QPainter& painter) {
            painter.drawText(300, 300, "half a page");
            throw std::runtime_error("drawing failed");
        });
        FAIL() << "a failed drawing reported success";
    } catch (const pelmora::PrintError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The PDF file \"" + path.toStdString() + "\" could not be drawn and was removed");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace

int main(int argc, char** argv) {
    // No printer is reachable from this test: the scheduler it would ask does not exist.
    qputenv("CUPS_SERVER", "/nonexistent/pelmora-no-cups.sock");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
