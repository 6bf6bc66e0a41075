// The schedule's report on a real printer: a CUPS scheduler of the test's own with a queue
// that prints to a PDF file. A printed report arrives whole as one job; a report cancelled
// midway sends nothing at all; a queue that refuses jobs is named with its reason.
#include "ScheduleTestSupport.h"

#include "support/CupsServer.h"
#include "support/PdfPages.h"
#include "support/ProgressRecorder.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Points at the scheduler that main starts; it stays null until then, and every slot uses it, so
// main must set it before any test runs.
CupsServer* server = nullptr;
const QString kQueue = QStringLiteral("pelmora-schedule");

// The print dialog answered with the test's queue (or a PDF file, to compare with).
class PrinterAnswers : public FileAnswers {
public:
    // Records the dialog as asked and names the test's queue; the answer is whether a printer of
    // that name is valid.
    bool choosePrinter(QWidget* parent, QPrinter& printer) override {
        if (!toQueue)
            return FileAnswers::choosePrinter(parent, printer);
        asked << QStringLiteral("Print");
        printer.setPrinterName(kQueue);
        return printer.isValid();
    }
    // Tests switch this off to print a reference PDF file and back on to send the same report to
    // the queue.
    bool toQueue = true;
};

} // namespace

class TestSchedulePrint : public ScheduleTest {
    Q_OBJECT

private slots:
    // Removing the queue first ignores its error, since it may not exist yet. The new queue drops
    // any job refusal a previous test set, and removing the old output lets later checks see only
    // this test's job.
    void init() {
        QString error;
        server->removeQueue(kQueue, &error);
        QVERIFY2(server->addPdfQueue(kQueue, &error), qPrintable(error));
        QFile::remove(server->outputPath());
        openForm();
        answers = std::make_unique<PrinterAnswers>();
        progress = std::make_unique<ProgressRecorder>();
    }
    void cleanup() {
        answers.reset();
        progress.reset();
        closeForm();
    }

    // The first print goes to a file to learn the page count; a 360-payment schedule must pass
    // five pages. The second goes to the queue and must add exactly one completed job with that
    // same page count.
    void printedReportArrivesWholeAsOneJob() {
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        QTemporaryDir files;
        answers->toQueue = false;
        answers->printPath = files.filePath("to file.pdf");
        window->Print->trigger();
        const int pages = pdfPageCount(answers->printPath);
        QVERIFY2(pages > 5, qPrintable(QString::number(pages)));

        answers->toQueue = true;
        const int before = server->completedJobs(kQueue);
        window->Print->trigger();
        QCOMPARE(boxes->errors, QStringList());
        QVERIFY(server->waitUntilQueueEmpty(60000));
        QCOMPARE(server->completedJobs(kQueue), before + 1);
        QCOMPARE(pdfPageCount(server->outputPath()), pages);
    }

    // Cancel on page 1 and on page 4: the pages made before it never reach the queue.
    void cancelledReportSendsNothing() {
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        const int before = server->completedJobs(kQueue);
        // With cancelAt 0 and then 3, each run expects cancelAt + 1 progress steps and an open
        // count back at 0.
        for (int cancelAt : {0, 3}) {
            progress->cancelAt = cancelAt;
            window->Print->trigger();
            QCOMPARE(progress->done.size(), cancelAt + 1);
            QCOMPARE(progress->open, 0);
        }
        QCOMPARE(boxes->errors, QStringList());
        QVERIFY(server->waitUntilQueueEmpty(60000));
        // An unchanged job count and no output file show that neither cancelled run reached the
        // queue.
        QCOMPARE(server->completedJobs(kQueue), before);
        QVERIFY(!QFile::exists(server->outputPath()));
    }

    void refusingQueueIsNamedWithItsReason() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        QString error;
        QVERIFY2(server->rejectJobs(kQueue, QStringLiteral("Out of paper in tray 2"), &error),
                 qPrintable(error));
        window->Print->trigger();
        // The refusal must raise exactly one error, naming both the queue and the reason given to
        // rejectJobs.
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors[0].contains(QStringLiteral("\"pelmora-schedule\" refused")) &&
                     boxes->errors[0].contains(QStringLiteral("Out of paper in tray 2")),
                 qPrintable(boxes->errors[0]));
        QVERIFY2(server->acceptJobs(kQueue, &error), qPrintable(error));
        QTemporaryDir files;
        answers->toQueue = false;
        answers->printPath = files.filePath("to file.pdf");
        window->Print->trigger();
        answers->toQueue = true;
        window->Print->trigger();
        // The error count stays at one, so the accepted print added no error, and its pages match
        // the file printed just before.
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY(server->waitUntilQueueEmpty(60000));
        QCOMPARE(pdfPageCount(server->outputPath()), pdfPageCount(answers->printPath));
    }

private:
    std::unique_ptr<PrinterAnswers> answers;
    std::unique_ptr<ProgressRecorder> progress;
};

int main(int argc, char** argv) {
    CupsServer cups;
    // 77 is the exit code that test harnesses such as Automake and CTest can read as skipped, used
    // here when no scheduler could start.
    if (!cups.startForThisProcess())
        return 77;
    // The server lives on main's stack, so it outlasts every test run by qExec.
    server = &cups;
    QApplication app(argc, argv);
    TestSchedulePrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schedule_print.moc"
