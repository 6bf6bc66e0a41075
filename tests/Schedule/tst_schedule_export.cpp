// Getting the schedule out: the CSV file, the PDF report, the printer and the clipboard,
// each read back as the program that receives it would read it.
#include "ScheduleTestSupport.h"

#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Shared/SafeFile.h"
#include "support/FaultyChild.h"
#include "support/PdfPages.h"
#include "support/ProgressRecorder.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace {

// 100000 over 12 months at 12 %, taken on 2026-01-31: worked out apart from the program.
const char* const kYearCsv =
    "No.,Date,Payment,Interest,Principal,Extra,Balance,Interest so far,Rate,Note\r\n"
    "1,2026-02-28,8884.88,1000.00,7884.88,0.00,92115.12,1000.00,12,\r\n"
    "2,2026-03-31,8884.88,921.15,7963.73,0.00,84151.39,1921.15,12,\r\n"
    "3,2026-04-30,8884.88,841.51,8043.37,0.00,76108.02,2762.66,12,\r\n"
    "4,2026-05-31,8884.88,761.08,8123.80,0.00,67984.22,3523.74,12,\r\n"
    "5,2026-06-30,8884.88,679.84,8205.04,0.00,59779.18,4203.58,12,\r\n"
    "6,2026-07-31,8884.88,597.79,8287.09,0.00,51492.09,4801.37,12,\r\n"
    "7,2026-08-31,8884.88,514.92,8369.96,0.00,43122.13,5316.29,12,\r\n"
    "8,2026-09-30,8884.88,431.22,8453.66,0.00,34668.47,5747.51,12,\r\n"
    "9,2026-10-31,8884.88,346.68,8538.20,0.00,26130.27,6094.19,12,\r\n"
    "10,2026-11-30,8884.88,261.30,8623.58,0.00,17506.69,6355.49,12,\r\n"
    "11,2026-12-31,8884.88,175.07,8709.81,0.00,8796.88,6530.56,12,\r\n"
    "12,2027-01-31,8884.85,87.97,8796.88,0.00,0.00,6618.53,12,\r\n";

// The PDF's pages as pdftotext lays them out, each line's blanks squeezed to one.
QList<QStringList> pdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    const QStringList pageTexts = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    for (const QString& pageText : pageTexts) {
        QStringList lines;
        for (const QString& line : pageText.split('\n')) {
            const QString squeezed = line.simplified();
            if (!squeezed.isEmpty())
                lines << squeezed;
        }
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

// Where the first word of the PDF's first page begins, in points from the left edge.
double firstWordLeft(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\""))
                           .match(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

const QString kHeader = QStringLiteral("No. Date Payment Interest Principal Extra Balance "
                                       "Interest so far Note");

} // namespace

class TestScheduleExport : public ScheduleTest {
    Q_OBJECT

private slots:
    void init() {
        openForm();
        answers = std::make_unique<FileAnswers>();
        progress = std::make_unique<ProgressRecorder>();
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(files->isValid());
    }
    void cleanup() {
        answers.reset();
        progress.reset();
        files.reset();
        closeForm();
    }

    void csvReadBack() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));

        answers->path = files->filePath("schedule.csv");
        window->ExportCsv->trigger();
        QCOMPARE(answers->asked, QStringList{"Export as CSV: schedule.csv"});
        QCOMPARE(faulty::fileBytes(answers->path), QByteArray(kYearCsv));

        // The by-year view exports its own rows.
        QTest::mouseClick(window->view, Qt::LeftButton, {}, window->view->tabRect(1).center());
        answers->path = files->filePath("years.csv");
        window->ExportCsv->trigger();
        QCOMPARE(faulty::fileBytes(answers->path),
                 QByteArray("Year,Payments,Paid,Interest,Principal,Extra,Balance\r\n"
                            "2026,11,97733.68,6530.56,91203.12,0.00,8796.88\r\n"
                            "2027,1,8884.85,87.97,8796.88,0.00,0.00\r\n"));

        // Cancelling the file dialog writes nothing.
        answers->path.clear();
        window->ExportCsv->trigger();
        QCOMPARE(QDir(files->path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(boxes->errors, QStringList());
    }

    // A comma locale changes the window's texts, never the file's.
    void csvIgnoresTheLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        answers->path = files->filePath("schedule.csv");
        window->ExportCsv->trigger();
        QCOMPARE(faulty::fileBytes(answers->path), QByteArray(kYearCsv));
    }

    // Every file the window writes, under real faults: the error box names the file and
    // the system's reason ("No space left on device", never "Unknown error"), and an old
    // file of that name is left byte for byte with nothing beside it. Each save runs in a
    // child process, under a file size limit, on a 16 KiB tmpfs that fills up, in a folder
    // that takes no new file, into a folder that does not exist or under a folder's name.
    void failedWritesKeepTheOldFileAndSayWhy_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        for (const char* command : {"csv", "pdf", "print to file"}) {
            QTest::addRow("%s, size limit", command) << command << "size limit"
                                                     << "old.out"
                                                     << "File too large";
            QTest::addRow("%s, full disk", command) << command << "full disk"
                                                    << "old.out"
                                                    << "No space left on device";
        }
        QTest::addRow("print to file, read-only folder") << "print to file"
                                                         << "read-only folder"
                                                         << "old.out"
                                                         << "Permission denied";
        QTest::addRow("print to file, missing folder") << "print to file"
                                                       << ""
                                                       << "no such folder/new.pdf"
                                                       << "No such file or directory";
        QTest::addRow("print to file, a folder's name") << "print to file"
                                                        << "folder"
                                                        << "sub"
                                                        << "Is a directory";
        QTest::addRow("csv, missing folder") << "csv"
                                             << ""
                                             << "no such folder/new.csv"
                                             << "No such file or directory";
    }
    void failedWritesKeepTheOldFileAndSayWhy() {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // 360 payments: a CSV of about 25 KB, more than the tmpfs holds.
        calculate("100000", "360", "5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        const QString folder = files->path();
        const QString path = files->filePath(target);
        const bool oldFile = target.startsWith("old");
        const QByteArray old(8000, 'o');
        if (oldFile)
            QVERIFY(faulty::writeBytes(path, old));

        const QString report = faulty::runInChild([&] {
            if (fault == "size limit" && !faulty::limitFileSize(command == "csv" ? 512 : 8192))
                return QStringLiteral("skip: no limit");
            if (fault == "full disk") {
                if (!faulty::mountTinyFileSystem(folder, 16))
                    return QStringLiteral("skip: cannot mount a tmpfs here");
                if (!faulty::writeBytes(path, old))
                    return QStringLiteral("skip: no old file");
            }
            if (fault == "read-only folder" &&
                ((::getuid() == 0 && ::chown(QFile::encodeName(path).constData(), 65534, 65534)) ||
                 ::chmod(QFile::encodeName(folder).constData(), 0555) || !faulty::dropRoot()))
                return QStringLiteral("skip: cannot drop root");
            if (fault == "folder" && !QDir(folder).mkdir(target))
                return QStringLiteral("skip: no folder");
            boxes->clear();
            if (command == "csv") {
                answers->path = path;
                window->ExportCsv->trigger();
            } else if (command == "pdf") {
                answers->path = path;
                window->ExportPdf->trigger();
            } else {
                answers->printPath = path;
                window->Print->trigger();
            }
            const QByteArray now = faulty::fileBytes(path);
            return boxes->errors.join('|') + '\n' + (now == old ? "old" : "not old") + '\n' +
                   faulty::filesIn(folder).join(',');
        });
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (report.startsWith("skip: "))
            QSKIP(qPrintable(report));
        const QStringList lines = report.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], fileWriteMessage(path, reason) + '.');
        QCOMPARE(lines[1], QString(oldFile ? "old" : "not old"));
        QCOMPARE(lines[2], oldFile ? target : QString());
    }

    // A page range that starts after the report's last page is refused with a message,
    // on the printer as in print to file, and nothing is written.
    void pageRangeOutsideTheReportIsRefused() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        answers->printPath = files->filePath("range.pdf");
        answers->fromPage = 5;
        answers->toPage = 6;
        window->Print->trigger();
        QCOMPARE(boxes->errors, QStringList{"The report has 2 pages: pages 5 to 6 are not in it."});
        answers->fromPage = answers->toPage = 3;
        window->Print->trigger();
        QCOMPARE(boxes->errors.last(), QString("The report has 2 pages: page 3 is not in it."));
        QCOMPARE(faulty::filesIn(files->path()), QStringList());
        // A range that runs past the end prints the pages there are.
        answers->fromPage = 2;
        answers->toPage = 9;
        window->Print->trigger();
        QCOMPARE(boxes->errors.size(), 2);
        QCOMPARE(pdfPageCount(answers->printPath), 1);
    }

    // A long export reports each page through the progress seam and stops at Cancel: the
    // cancelled export leaves an old file byte for byte, and a new name no file at all.
    void longExportShowsProgressAndCanBeCancelled() {
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        answers->path = files->filePath("whole.pdf");
        window->ExportPdf->trigger();
        QCOMPARE(boxes->errors, QStringList());
        const int pages = pdfPageCount(answers->path);
        QVERIFY2(pages > 5, qPrintable(QString::number(pages)));
        QCOMPARE(progress->steps, QList<int>{pages});
        QCOMPARE(progress->labels,
                 QStringList{QStringLiteral("Writing the schedule's %1 pages…").arg(pages)});
        QList<int> every;
        for (int page = 0; page < pages; ++page)
            every << page;
        QCOMPARE(progress->done, every);
        QCOMPARE(progress->open, 0);

        // Cancelled on page 1 (painted) and on page 4 (written after it).
        const QByteArray old = faulty::fileBytes(answers->path);
        for (int cancelAt : {0, 3}) {
            progress->cancelAt = cancelAt;
            window->ExportPdf->trigger();
            QCOMPARE(progress->done, every.mid(0, cancelAt + 1));
            QCOMPARE(progress->open, 0);
            QCOMPARE(faulty::fileBytes(answers->path), old);
        }
        answers->path = files->filePath("cancelled.pdf");
        window->ExportPdf->trigger();
        answers->printPath = files->filePath("cancelled print.pdf");
        window->Print->trigger();
        QCOMPARE(faulty::filesIn(files->path()), QStringList{"whole.pdf"});
        QCOMPARE(boxes->errors, QStringList());
    }

    // The report's inputs name what was given on the further pages, and only that.
    void pdfNamesTheFurtherInputs() {
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 3, 15));
        answers->path = files->filePath("plain.pdf");
        window->ExportPdf->trigger();
        const QString plain = pdfPages(answers->path).value(0).join('\n');
        QVERIFY(!plain.contains("Day count"));
        QVERIFY(!plain.contains("fee"));

        window->calendar->dayCount->setCurrentIndex(
            window->calendar->dayCount->findData(QStringLiteral("actual/365")));
        setListTexts(window->terms->rateChanges, {{"61", "7.25"}});
        retype(window->fees->periodicFee, "4.99");
        QVERIFY2(window->schedule(), qPrintable(window->problemList()));
        answers->path = files->filePath("terms.pdf");
        window->ExportPdf->trigger();
        QCOMPARE(boxes->errors, QStringList());
        const QString first = pdfPages(answers->path).value(0).join('\n');
        for (const QString& expected :
             {QString("Day count Actual/365"), QString("Rate changes 7.25 % from payment 61"),
              QString("Periodic fee 4.99")})
            QVERIFY2(first.contains(expected), qPrintable(expected + " in:\n" + first));
        // The rule after a change and the compounding are at their defaults.
        QVERIFY(!first.contains("After a rate change"));
        QVERIFY(!first.contains("Compounding"));
    }

    // A 30-year loan: page 1 holds the figures and the charts; the 360 rows follow, each
    // exactly once and in order, under the column titles at the top of every page.
    void pdfReadBack() {
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 3, 15));
        answers->path = files->filePath("schedule.pdf");
        window->ExportPdf->trigger();
        QCOMPARE(boxes->errors, QStringList());

        const int pageCount = pdfPageCount(answers->path);
        const QList<QStringList> pages = pdfPages(answers->path);
        QCOMPARE(pages.size(), pageCount);
        QVERIFY2(pageCount > 3, qPrintable(QString::number(pageCount)));

        const QStringList& first = pages[0];
        QCOMPARE(first[0], QString("Amortization Schedule"));
        const QString firstText = first.join('\n');
        for (const QString& expected :
             {QString("Loan 250,000.00"), QString("Frequency Monthly 12"),
              QString("Number of payments 360"), QString("Payment 1,580.17"),
              QString("Loan date 2026-03-15"), QString("Payoff date 2056-03-15"),
              // 6.5 % a year paid monthly, no fees: (1 + 0.065/12)^12 - 1 = 6.70 %.
              QString("Amount received 250,000.00"), QString("APR (EU) 6.7 %"),
              QString("APR (US) 6.500 %"), QString("Balance"), QString("Paid per year")})
            QVERIFY2(firstText.contains(expected), qPrintable(expected));
        QVERIFY(!firstText.contains(kHeader));

        QList<int> numbers;
        for (int page = 0; page < pageCount; ++page) {
            const QStringList& lines = pages[page];
            QCOMPARE(lines.last(), QString("Page %1 of %2").arg(page + 1).arg(pageCount));
            if (page == 0)
                continue;
            QCOMPARE(lines.first(), kHeader);
            for (const QString& line : lines.mid(1, lines.size() - 2)) {
                const QStringList cells = line.split(' ');
                QVERIFY2(cells.size() == 8, qPrintable(line));
                numbers << cells[0].toInt();
            }
        }
        QCOMPARE(numbers.size(), 360);
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], i + 1);
        const QStringList& last = pages.last();
        QVERIFY2(last[last.size() - 2].contains(QRegularExpression("^360 2056-03-15 .* 0\\.00 ")),
                 qPrintable(last.join('\n')));
        // The table's figures grouped as on screen: the first row's balance.
        QVERIFY2(pages[1][1].contains(QRegularExpression(" 249,\\d{3}\\.\\d\\d ")),
                 qPrintable(pages[1][1]));
    }

    void printThroughTheDialog() {
        calculate("100000", "120", "5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        // The dialog cancelled: nothing is printed.
        window->Print->trigger();
        QCOMPARE(answers->asked, QStringList{"Print"});
        // Printed to a file, as the print dialog does without any printer.
        answers->printPath = files->filePath("printed.pdf");
        window->Print->trigger();
        QCOMPARE(boxes->errors, QStringList());
        const QList<QStringList> pages = pdfPages(answers->printPath);
        QVERIFY(pages.size() >= 2);
        QCOMPARE(pages.size(), pdfPageCount(answers->printPath));
        QCOMPARE(pages[1].first(), kHeader);
        QCOMPARE(pages.last().last(), QString("Page %1 of %1").arg(pages.size()));

        // A page range chosen in the dialog: that page alone, numbered as in the whole.
        answers->printPath = files->filePath("page2.pdf");
        answers->fromPage = answers->toPage = 2;
        window->Print->trigger();
        const QList<QStringList> range = pdfPages(answers->printPath);
        QCOMPARE(range.size(), 1);
        QCOMPARE(range[0], pages[1]);
    }

    // The real print dialog, answered as a user without any printer does: its print to
    // file, into a PDF of the name typed into the dialog.
    void printToFileThroughQtsPrintDialog() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        answers.reset(); // Qt's own dialogs from here on
        const QString path = files->filePath("dialog.pdf");
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Qt's dialog lists the printers, then "Print to File (PDF)" last.
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!printers || !fileName) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1);
            fileName->setText(path);
            answered = true;
            dialog->accept();
        });
        window->Print->trigger();
        QVERIFY(answered);
        QCOMPARE(boxes->errors, QStringList());
        const QList<QStringList> pages = pdfPages(path);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1].first(), kHeader);

        // The page's margins are the export's, 15 mm (42.5 pt), not the printer's own.
        answers = std::make_unique<FileAnswers>();
        answers->path = files->filePath("exported.pdf");
        window->ExportPdf->trigger();
        const double margin = 15 / 25.4 * 72;
        QVERIFY2(std::abs(firstWordLeft(path) - margin) < 1,
                 qPrintable(QString::number(firstWordLeft(path))));
        QCOMPARE(firstWordLeft(answers->path), firstWordLeft(path));
    }

    // Copy takes the selected rows, or all of them, as tab-separated lines under the
    // column titles, as the window shows them (grouped in the locale's style, which a
    // spreadsheet in the same locale reads as numbers), and after a blank line the totals.
    // The rates of 1 % a month with no fees: (1.01)^12 - 1 = 12.68 % and the nominal 12 %.
    void clipboardText() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2026, 1, 31));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTableView* table = window->table;
        auto rowCentre = [table](int row) {
            return table->visualRect(table->model()->index(row, 1)).center();
        };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(
            QApplication::clipboard()->text(),
            QString(
                "No.\tDate\tPayment\tInterest\tPrincipal\tExtra\tBalance\tInterest so far\tNote\n"
                "2\t2026-03-31\t8,884.88\t921.15\t7,963.73\t0.00\t84,151.39\t1,921.15\t\n"
                "3\t2026-04-30\t8,884.88\t841.51\t8,043.37\t0.00\t76,108.02\t2,762.66\t\n"
                "4\t2026-05-31\t8,884.88\t761.08\t8,123.80\t0.00\t67,984.22\t3,523.74\t\n"
                "\n"
                "Payments made\t12\nTotal paid\t106,618.53\nTotal interest\t6,618.53\n"
                "Payoff date\t2027-01-31\nAmount received\t100,000.00\n"
                "Total amount payable\t106,618.53\nTotal cost of credit\t6,618.53\n"
                "APR (EU)\t12.7 %\nAPR (US)\t12.000 %\nAmount financed\t100,000.00\n"
                "Finance charge\t6,618.53\n"));

        // With nothing selected, every row. By year, in a comma locale: the window's texts.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // "8884.88" is no German amount (a full stop groups in threes): typed anew.
        retype(window->payment, "8884,88");
        QVERIFY(window->schedule());
        QTest::mouseClick(window->view, Qt::LeftButton, {}, window->view->tabRect(1).center());
        QVERIFY(!table->selectionModel()->hasSelection());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(
            copied.startsWith(QString("Year\tPayments\tPaid\tInterest\tPrincipal\tExtra\tBalance\n"
                                      "2026\t11\t97.733,68\t6.530,56\t91.203,12\t0,00\t8.796,88\n"
                                      "2027\t1\t8.884,85\t87,97\t8.796,88\t0,00\t0,00\n"
                                      "\nPayments made\t12\nTotal paid\t106.618,53\n")),
            qPrintable(copied));
        QVERIFY2(copied.contains("\nAPR (EU)\t12,7 %\nAPR (US)\t12,000 %\n"), qPrintable(copied));
    }

private:
    std::unique_ptr<FileAnswers> answers;
    std::unique_ptr<ProgressRecorder> progress; // no progress box is ever shown
    std::unique_ptr<QTemporaryDir> files;
};

QTEST_MAIN(TestScheduleExport)
#include "tst_schedule_export.moc"
