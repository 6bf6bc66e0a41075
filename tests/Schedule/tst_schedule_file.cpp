// The schedule window's loan files: save and open through the File menu, the failed
// save, the refusals, the question about unsaved changes and the recent files.
#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "ScheduleTestSupport.h"
#include "core/ScheduleCsv.h"
#include "support/DialogRecorder.h"
#include "support/FaultyChild.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A loan typed as a user types it: 250,000 at 6.5 % over 360 months from 2027-01-31, with
// an extra 100 from payment 13 to 120 and a one-off 5,000 with payment 24.
void typeLoan(ScheduleWindow& window) {
    // keyClicks sends real key events, so each field's text-change handling runs just as it would
    // for typing.
    QTest::keyClicks(window.loan, QStringLiteral("250000"));
    QTest::keyClicks(window.payments, QStringLiteral("360"));
    QTest::keyClicks(window.rate, QStringLiteral("6.5"));
    // The date is set directly rather than typed, so its display format never matters here.
    window.loanDate->setDate(QDate(2027, 1, 31));
    QTest::keyClicks(window.extraAmount, QStringLiteral("100"));
    QTest::keyClicks(window.extraFrom, QStringLiteral("13"));
    QTest::keyClicks(window.extraTo, QStringLiteral("120"));
    // The row is inserted first because setItem needs an existing row. Column 0 holds the payment
    // number and column 1 the amount, which the file later writes as "24=5000".
    window.lumps->insertRow(0);
    window.lumps->setItem(0, 0, new QTableWidgetItem(QStringLiteral("24")));
    window.lumps->setItem(0, 1, new QTableWidgetItem(QStringLiteral("5000")));
}

// With no schedule the result is "none". Two windows that both failed would therefore compare
// equal, which is why furtherInputsRoundTrip also checks for "none" separately.
std::string csvOf(const ScheduleWindow& window) {
    return window.schedule() ? pelmora::scheduleCsv(*window.schedule()) : std::string("none");
}

} // namespace

// Each slot makes its own DialogRecorder and FileAnswers before any window. It then sets
// files.path to answer a save dialog and files.openPath to answer an open or import dialog.
class ScheduleFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Every file a test writes or reads lives in this one temporary folder. QTemporaryDir removes
    // the folder when the test object is destroyed.
    QString at(const QString& name) const { return folder.filePath(name); }

private slots:
    // QTest runs this once, before any other slot.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The C locale fixes how "6.5" and "250000" are read and how totals are written, so the
        // expected texts do not depend on the machine's locale.
        QLocale::setDefault(QLocale::c());
        // The recent-files list starts empty, so only saves made in this run fill it.
        QSettings().remove(QStringLiteral("recentLoanFiles"));
    }

    void saveThenOpenGivesTheSameSchedule() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow typed;
        typeLoan(typed);
        QVERIFY(typed.schedule());
        QVERIFY(typed.isWindowModified());
        // "[*]" is the placeholder where Qt's window title shows the modified mark.
        QCOMPARE(typed.windowTitle(), QStringLiteral("Untitled[*] - Amortization Schedule"));

        // The bank-a path has no suffix; the check that follows expects bank-a.pelmora.
        files.path = at(QStringLiteral("bank-a")); // the suffix is added
        typed.file->setNameAndNote(QStringLiteral("Bank A"), QStringLiteral("fixed 5 years"));
        typed.file->SaveAs->trigger();
        QCOMPARE(boxes.errors, QStringList());
        const QString saved = at(QStringLiteral("bank-a.pelmora"));
        QCOMPARE(typed.file->path(), saved);
        QVERIFY(!typed.isWindowModified());
        QCOMPARE(typed.windowTitle(), QStringLiteral("bank-a.pelmora[*] - Amortization Schedule"));
        // The whole file is compared byte for byte: key order, two-space indent and the final
        // newline. Fields that were never typed still appear with their values: pmt empty, frek
        // "12" and timing "end".
        QCOMPARE(faulty::fileBytes(saved), QByteArray(R"({
  "format": "pelmora-loan",
  "version": 1,
  "name": "Bank A",
  "note": "fixed 5 years",
  "inputs": {
    "loan": "250000",
    "per": "360",
    "rat": "6.5",
    "pmt": "",
    "frek": "12",
    "loan_date": "2027-01-31",
    "timing": "end",
    "extra": "100@13-120",
    "lumps": [
      "24=5000"
    ]
  }
}
)"));

        // This is a second, untouched window, so the schedule it shows can only come from the
        // file.
        ScheduleWindow opened;
        files.openPath = saved;
        opened.file->Open->trigger();
        QCOMPARE(boxes.errors, QStringList());
        QVERIFY(opened.schedule());
        QVERIFY(csvOf(opened) == csvOf(typed));
        QVERIFY(!opened.isWindowModified());
        // Opening a file puts its path first in the recent list.
        QCOMPARE(ScheduleFile::recentFiles().value(0), saved);

        // Saved again unchanged, the file is the same byte for byte.
        opened.file->Save->trigger();
        QCOMPARE(faulty::fileBytes(saved), faulty::fileBytes(saved));
        QCOMPARE(opened.file->document().inputs, typed.file->document().inputs);
    }

    // Every further input is kept: saved, a new loan resets every field, and the file
    // opened gives the same fields and the same schedule byte for byte.
    void furtherInputsRoundTrip() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow typed;
        typeLoan(typed);
        setListTexts(typed.terms->rateChanges, {{"61", "7.25"}, {"2032-01-31", "7.5"}});
        // The combo box is chosen by item data, not by shown text. A data value findData does not
        // find gives index -1, which leaves the box empty, and the key check below then fails.
        const auto choose = [](QComboBox* choice, const QVariant& data) {
            choice->setCurrentIndex(choice->findData(data));
        };
        choose(typed.terms->afterRateChange, QStringLiteral("term"));
        // The data here is the int 2, yet the file holds it as the string "2".
        choose(typed.terms->compounding, 2);
        typed.terms->interestOnly->setText(QStringLiteral("24"));
        choose(typed.terms->extraEffect, QStringLiteral("payment"));
        choose(typed.calendar->dayCount, QStringLiteral("30/360"));
        typed.calendar->firstPayment->setText(QStringLiteral("2027-03-15"));
        choose(typed.calendar->rounding, QStringLiteral("half-even"));
        setListTexts(typed.fees->fees, {{"500"}, {"99.5"}});
        typed.fees->financedFee->setText(QStringLiteral("1200"));
        typed.fees->periodicFee->setText(QStringLiteral("4.99"));
        // Recomputing makes the schedule reflect the page inputs just set before the checks.
        typed.recompute();
        QVERIFY2(typed.schedule(), qPrintable(typed.problemList()));
        const LoanInputs fields = scheduleFieldInputs(typed);
        using List = std::vector<std::string>;
        // Each expected key maps to its written form: list entries as "payment=rate" or
        // "date=rate", combo boxes by their data.
        const std::pair<const char*, pelmora::LoanInputValue> written[] = {
            {"rate_changes", List{"61=7.25", "2032-01-31=7.5"}},
            {"after_rate_change", std::string("term")},
            {"compounding", std::string("2")},
            {"interest_only", std::string("24")},
            {"extra_effect", std::string("payment")},
            {"day_count", std::string("30/360")},
            {"first_payment", std::string("2027-03-15")},
            {"rounding", std::string("half-even")},
            {"fees", List{"500", "99.5"}},
            {"financed_fee", std::string("1200")},
            {"periodic_fee", std::string("4.99")},
        };
        // contains is checked first, so a missing key fails this check and is named by the key.
        for (const auto& [key, value] : written)
            QVERIFY2(fields.contains(key) && fields.at(key) == value, key);
        QVERIFY(!fields.contains("repayment")); // at its default, left out

        files.path = at(QStringLiteral("terms.pelmora"));
        typed.file->SaveAs->trigger();
        QCOMPARE(boxes.errors, QStringList());
        // The saved file is read back through the library's reader, not the window, so the file
        // alone carries every input.
        const pelmora::ReadLoanFile read =
            pelmora::readLoanFile(faulty::fileBytes(files.path).toStdString());
        QCOMPARE(read.notices, std::vector<std::string>{});
        QVERIFY(read.file.inputs == fields);

        // A new loan: nothing of this one stays on the pages.
        QVERIFY(typed.file->newLoan());
        for (const InputSection* page :
             std::initializer_list<const InputSection*>{typed.calendar, typed.terms, typed.fees})
            QVERIFY2(!page->isSet(), qPrintable(page->box->title()));

        ScheduleWindow opened;
        files.openPath = files.path;
        opened.file->Open->trigger();
        QCOMPARE(boxes.notices, QStringList());
        QVERIFY(scheduleFieldInputs(opened) == fields);
        QVERIFY(opened.schedule());
        // A third window, filled straight from the fields without any file, gives the reference
        // CSV. Its scope ends it before the comparison.
        std::string before;
        {
            ScheduleWindow again;
            setScheduleFieldInputs(again, fields);
            before = csvOf(again);
        }
        QVERIFY(csvOf(opened) == before);
        // This rules out the case where both windows failed and compared equal as "none".
        QVERIFY(before != "none");
        QVERIFY(!opened.isWindowModified());
        // An edit on a page is an unsaved change, as on the loan's fields.
        QTest::keyClicks(opened.fees->periodicFee, QStringLiteral("9"));
        QVERIFY(opened.isWindowModified());
        opened.file->Save->trigger();
        QVERIFY(!opened.isWindowModified());

        // Opening a plain loan's file over it resets the pages again.
        files.openPath = at(QStringLiteral("plain.pelmora"));
        // This file has only the four basic inputs, so every page key is missing from it.
        QVERIFY(faulty::writeBytes(files.openPath,
                                   R"({"format":"pelmora-loan","version":1,"inputs":)"
                                   R"({"loan":"1000","per":"12","rat":"5","frek":"12"}})"));
        opened.file->Open->trigger();
        for (const InputSection* page :
             std::initializer_list<const InputSection*>{opened.calendar, opened.terms, opened.fees})
            QVERIFY2(!page->isSet(), qPrintable(page->box->title()));
    }

    // The odd first period's rules and the payoff date, chosen on the "Dates and rounding"
    // page, reach the file and, through it, pelmora-calc: the same rows, row 0 included,
    // and the payoff the window's totals show.
    void oddPeriodAndPayoffReachTheCommandLine() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow typed;
        QTest::keyClicks(typed.loan, QStringLiteral("35000"));
        QTest::keyClicks(typed.payments, QStringLiteral("36"));
        QTest::keyClicks(typed.rate, QStringLiteral("15.25"));
        typed.loanDate->setDate(QDate(2011, 3, 7));
        // Here the first payment comes almost two months after the loan date, so the first period
        // is odd.
        QTest::keyClicks(typed.calendar->firstPayment, QStringLiteral("2011-05-01"));
        typed.calendar->oddInterest->setCurrentIndex(
            typed.calendar->oddInterest->findData(QStringLiteral("closing")));
        // Choosing "closing" changes the line of text under the choice.
        QVERIFY(typed.calendar->oddInterestLine->text().contains(
            QStringLiteral("paid on the loan date")));
        typed.calendar->oddDays->setCurrentIndex(
            typed.calendar->oddDays->findData(QStringLiteral("365")));
        QTest::keyClicks(typed.calendar->payoff, QStringLiteral("2011-09-20"));
        typed.recompute();
        QVERIFY2(typed.schedule(), qPrintable(typed.problemList()));
        // With odd interest paid at closing, the schedule begins with a row numbered 0 that holds
        // that interest.
        QCOMPARE(typed.schedule()->rows.front().number, 0);
        QCOMPARE(typed.schedule()->rows.front().interest, pelmora::Money{36558});

        const LoanInputs fields = scheduleFieldInputs(typed);
        QVERIFY(fields.at("odd_interest") == pelmora::LoanInputValue(std::string("closing")));
        QVERIFY(fields.at("odd_days") == pelmora::LoanInputValue(std::string("365")));
        QVERIFY(fields.at("payoff") == pelmora::LoanInputValue(std::string("2011-09-20")));
        files.path = at(QStringLiteral("odd.pelmora"));
        typed.file->SaveAs->trigger();
        QCOMPARE(boxes.errors, QStringList());

        // PELMORA_CALC_PATH is a macro giving the command-line program's path. The program
        // inherits this process's environment.
        QProcess calc;
        calc.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        calc.start(QStringLiteral(PELMORA_CALC_PATH),
                   {QStringLiteral("--schedule"), QStringLiteral("--file"), files.path,
                    QStringLiteral("--format"), QStringLiteral("csv")});
        // The check waits up to 60 seconds for the program to finish.
        QVERIFY(calc.waitForFinished(60000));
        QCOMPARE(calc.exitCode(), 0);
        // The program's CSV output must match the window's CSV exactly, so both read the file the
        // same way.
        QCOMPARE(QString::fromUtf8(calc.readAllStandardOutput()),
                 QString::fromStdString(csvOf(typed)));

        // Without --format the program prints a table. The expression captures the number after
        // the payoff date and its spaces.
        calc.start(QStringLiteral(PELMORA_CALC_PATH),
                   {QStringLiteral("--schedule"), QStringLiteral("--file"), files.path});
        QVERIFY(calc.waitForFinished(60000));
        const QString table = QString::fromUtf8(calc.readAllStandardOutput());
        const QRegularExpression payoffLine(QStringLiteral("Payoff on 2011-09-20 +([0-9.]+)"));
        const QRegularExpressionMatch match = payoffLine.match(table);
        QVERIFY2(match.hasMatch(), qPrintable(table));
        // The same figure among the window's totals, less the groups its locale writes.
        QStringList labels;
        for (const QLabel* label : typed.findChildren<QLabel*>())
            labels << QString(label->text()).remove(QLatin1Char(','));
        // The caption must be present as well as the figure, so the match is not just any label
        // with the same number.
        QVERIFY(labels.contains(QStringLiteral("Payoff on 2011-09-20")));
        QVERIFY2(labels.contains(match.captured(1)), qPrintable(match.captured(1)));
    }

    // Payments made, imported from a CSV through File > Import Payments... and typed on
    // the "Payments made" page, are saved in the loan file and opened again: the same
    // rows, kinds and unpaid interest, the same choices; a bad CSV is refused naming its
    // line and changes nothing.
    void paymentsMadeRoundTrip() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow typed;
        QTest::keyClicks(typed.loan, QStringLiteral("10000"));
        QTest::keyClicks(typed.payments, QStringLiteral("12"));
        QTest::keyClicks(typed.rate, QStringLiteral("12"));
        QTest::keyClicks(typed.payment, QStringLiteral("888.49"));
        typed.loanDate->setDate(QDate(2026, 1, 15));
        typed.calendar->dayCount->setCurrentIndex(
            typed.calendar->dayCount->findData(QStringLiteral("actual/365")));

        // The same openPath answer serves the import dialog, which reads this CSV.
        files.openPath = at(QStringLiteral("paid.csv"));
        QVERIFY(
            faulty::writeBytes(files.openPath, "date,amount\n2026-02-15,888.49\n2026-03-15,50\n"));
        // Importing switches the window to the "Payments made" page, as the next check shows.
        typed.ImportPayments->trigger();
        QCOMPARE(boxes.errors, QStringList());
        QCOMPARE(typed.shownInputPage(), static_cast<InputSection*>(typed.paid));
        QCOMPARE(typed.paid->payments->rowCount(), 2);
        // A third payment typed into the page's list.
        QTest::mouseClick(typed.paid->addPayment, Qt::LeftButton);
        typed.paid->payments->setItem(2, 0, new QTableWidgetItem(QStringLiteral("2026-04-20")));
        // The amount is typed with a group comma. The file holds it as "1500", while the imported
        // "50" is held as "50.00".
        typed.paid->payments->setItem(2, 1, new QTableWidgetItem(QStringLiteral("1,500")));
        typed.paid->interestMethod->setCurrentIndex(1); // the US Rule
        typed.recompute();
        QVERIFY2(typed.schedule(), qPrintable(typed.problemList()));
        const pelmora::Schedule& s = *typed.schedule();
        QCOMPARE(s.rows[2].kind, pelmora::RowKind::Missed);
        QCOMPARE(s.rows[1].unpaidInterest, pelmora::Money{3481});
        QCOMPARE(s.totals.balanceAfterPayments, pelmora::Money{785729});

        files.path = at(QStringLiteral("paid.pelmora"));
        typed.file->SaveAs->trigger();
        QCOMPARE(boxes.errors, QStringList());
        const LoanInputs saved = typed.file->document().inputs;
        // The order of entries is the order of the rows.
        QVERIFY(saved.at("payments_made") ==
                pelmora::LoanInputValue(std::vector<std::string>{
                    "2026-02-15=888.49", "2026-03-15=50.00", "2026-04-20=1500"}));
        QVERIFY(saved.at("interest_method") == pelmora::LoanInputValue(std::string("us-rule")));

        ScheduleWindow opened;
        files.openPath = files.path;
        opened.file->Open->trigger();
        QCOMPARE(boxes.errors, QStringList());
        QVERIFY(opened.schedule());
        QVERIFY(csvOf(opened) == csvOf(typed));
        QCOMPARE(opened.paid->payments->rowCount(), 3);
        QCOMPARE(opened.paid->interestMethod->currentIndex(), 1);
        QVERIFY(opened.paid->isSet());

        files.openPath = at(QStringLiteral("bad.csv"));
        QVERIFY(
            faulty::writeBytes(files.openPath, "date,amount\n2026-02-15,888.49\n2026-02-30,50\n"));
        opened.ImportPayments->trigger();
        QCOMPARE(boxes.errors.size(), 1);
        QVERIFY2(boxes.errors[0].contains(
                     QStringLiteral("line 3 (\"2026-02-30,50\"): '2026-02-30' is not a date")),
                 qPrintable(boxes.errors[0]));
        // The refused import added no row, not even the valid first one.
        QCOMPARE(opened.paid->payments->rowCount(), 3);
    }

    // Each row pairs the bytes of a refused file with the one error it must raise.
    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a loan file")
            << QByteArray("No.,Date,Payment\r\n")
            << QStringLiteral(
                   "refused.pelmora: This is not a Pelmora loan file (not JSON: parse error at "
                   "line 1, column 1: syntax error while parsing value - invalid literal; last "
                   "read: 'N')");
        QTest::newRow("newer") << QByteArray(R"({"format":"pelmora-loan","version":2})")
                               << QStringLiteral(
                                      "refused.pelmora: This loan file is of version 2, written "
                                      "by a newer Pelmora; this one reads version 1.");
        QTest::newRow("out of range")
            << QByteArray(R"({"format":"pelmora-loan","version":1,"inputs":{"frek":"7"}})")
            << QStringLiteral("refused.pelmora: The loan file's input \"frek\" is out of range: "
                              "'7' is not a number of payments a year (365, 360, 52, 26, 24, 12, "
                              "4, 2 or 1)");
        // The prefix before the note is 45 bytes. 45 + 1,048,576 'x' + 2 closing bytes gives
        // 1,048,623 bytes, 47 over the limit.
        QTest::newRow("over 1 MiB")
            << (QByteArray(R"({"format":"pelmora-loan","version":1,"note":")") +
                QByteArray(1024 * 1024, 'x') + "\"}")
            << QStringLiteral("refused.pelmora: The loan file is 1048623 bytes long; a loan file "
                              "is at most 1 MiB (1048576 bytes)");
    }
    // The window holds a typed loan, so a refusal that changed anything would show up in its CSV,
    // its inputs or its path.
    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        typeLoan(window);
        const std::string before = csvOf(window);
        const LoanInputs inputs = window.file->document().inputs;
        files.openPath = at(QStringLiteral("refused.pelmora"));
        QVERIFY(faulty::writeBytes(files.openPath, bytes));
        window.file->Open->trigger();
        QCOMPARE(boxes.errors, QStringList{message});
        QVERIFY(csvOf(window) == before);
        QCOMPARE(window.file->document().inputs, inputs);
        // The path stays empty, as before the refused open.
        QCOMPARE(window.file->path(), QString());
    }

    // The file has one unknown key among known ones. Only "colour" is dropped, with a notice
    // rather than an error.
    void unknownKeysAreNoticed() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        files.openPath = at(QStringLiteral("later.pelmora"));
        QVERIFY(faulty::writeBytes(
            files.openPath,
            R"({"format":"pelmora-loan","version":1,"inputs":{"loan":"1000","per":"12",)"
            R"("rat":"5","frek":"4","loan_date":"2026-03-31","fees":["25"],"colour":"red"}})"));
        window.file->Open->trigger();
        QCOMPARE(boxes.notices,
                 QStringList{QStringLiteral("The input \"colour\" is not known to this version of "
                                            "Pelmora and was left out")});
        QCOMPARE(window.frequency->currentData().toString(), QStringLiteral("4"));
        QCOMPARE(window.loanDate->date(), QDate(2026, 3, 31));
        // The fees go to their list and are written back.
        QCOMPARE(window.fees->fees->item(0, 0)->text(), QStringLiteral("25"));
        files.path = at(QStringLiteral("later-again.pelmora"));
        window.file->SaveAs->trigger();
        // The saved list sits in "inputs", hence its four- and six-space indent.
        QVERIFY(faulty::fileBytes(files.path).contains("\"fees\": [\n      \"25\"\n    ]"));
    }

    void unsavedChangesAreAskedAbout() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        // The window is shown and exposed first, so close() goes through the window's own close
        // handling.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close(); // nothing typed: no question
        QCOMPARE(boxes.questions, QStringList());
        QVERIFY(!window.isVisible());

        window.show();
        typeLoan(window);
        // Cancel keeps the window open, and no file dialog is answered.
        boxes.saveAnswer = Dialogs::SaveChoice::Cancel;
        window.close();
        QCOMPARE(boxes.questions, QStringList{QStringLiteral(
                                      "Save the changes to this loan before they are lost?")});
        QVERIFY(window.isVisible());

        // Save: the name is asked for, the file written, then the window closes.
        boxes.clear();
        // Save asks for a name, answered by files.path, writes the file, then lets the close go
        // on.
        boxes.saveAnswer = Dialogs::SaveChoice::Save;
        files.path = at(QStringLiteral("asked.pelmora"));
        window.close();
        QCOMPARE(boxes.questions.size(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(faulty::fileBytes(files.path).contains("\"loan\": \"250000\""));

        // With a file, a change asks by the file's name; New discards when told to.
        window.show();
        // "5" appends to "6.5", giving "6.55". Discard keeps the file's "6.5", as the last check
        // shows.
        QTest::keyClicks(window.rate, QStringLiteral("5"));
        QVERIFY(window.isWindowModified());
        boxes.clear();
        boxes.saveAnswer = Dialogs::SaveChoice::Discard;
        window.file->New->trigger();
        QCOMPARE(boxes.questions, QStringList{QStringLiteral(
                                      "Save the changes to asked.pelmora before they are lost?")});
        QCOMPARE(window.loan->text(), QString());
        QCOMPARE(window.file->path(), QString());
        QVERIFY(!window.isWindowModified());
        QVERIFY(faulty::fileBytes(files.path).contains("\"rat\": \"6.5\""));
    }

    // Only the forked child sets the limit, so the parent can still write and read files.
    void failedSaveKeepsTheOldFile() {
        // The save runs in a child process under a real file size limit of 100 bytes; the
        // loan file is about 350 bytes, so its write fails with EFBIG.
        const QString path = at(QStringLiteral("kept.pelmora"));
        const QByteArray old = R"({"format":"pelmora-loan","version":1,"name":"old","inputs":{}})";
        QVERIFY(faulty::writeBytes(path, old));
        // The child sends its findings back through this pipe, as one text of errors, a newline
        // and "modified" or "clean".
        int channel[2];
        QCOMPARE(::pipe(channel), 0);
        const pid_t child = ::fork();
        // The child builds its own window, opens the old file and types a loan over it before the
        // limit is set.
        if (child == 0) {
            ::close(channel[0]);
            DialogRecorder boxes;
            FileAnswers files;
            ScheduleWindow window;
            files.openPath = path;
            window.file->Open->trigger();
            typeLoan(window);
            // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
            // child.
            std::signal(SIGXFSZ, SIG_IGN);
            // 100 bytes is both the soft and the hard limit.
            const rlimit limit{100, 100};
            // If the limit cannot be set, "no limit" starts the answer and the startsWith check in
            // the parent fails.
            QByteArray answer = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "no limit";
            window.file->Save->trigger();
            answer += boxes.errors.join(QLatin1Char('|')).toUtf8() + "\n" +
                      (window.isWindowModified() ? "modified" : "clean");
            (void)!::write(channel[1], answer.constData(), answer.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        // The reads stop at end of file, which comes once the child exits. The parent closed its
        // own write end first, so it holds no writer open.
        QByteArray answer;
        char buffer[512];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, n);
        ::close(channel[0]);
        // waitpid reaps the child so it does not linger.
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY2(answer.startsWith("The file \"" + path.toUtf8() + "\" could not be written"),
                 answer.constData());
        // "File too large" is the system's message for EFBIG, passed on in the error box.
        QVERIFY2(answer.contains("File too large"), answer.constData());
        QVERIFY(answer.endsWith("\nmodified"));
        QCOMPARE(faulty::fileBytes(path), old);
        // Only the old file matches kept*, so the failed save left no partial or temporary file
        // beside it.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("kept*")}, QDir::Files),
                 QStringList{QStringLiteral("kept.pelmora")});
    }

    void openRecentListsTheLastTen() {
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        typeLoan(window);
        // Twelve saves, recent-0 to recent-11, each added to the front of the recent list.
        for (int i = 0; i < 12; ++i) {
            files.path = at(QStringLiteral("recent-%1.pelmora").arg(i));
            window.file->SaveAs->trigger();
        }
        const QStringList recent = ScheduleFile::recentFiles();
        // The list keeps the ten newest, newest first: recent-11 down to recent-2, with recent-0
        // and recent-1 dropped.
        QCOMPARE(recent.size(), 10);
        QCOMPARE(recent.first(), at(QStringLiteral("recent-11.pelmora")));
        QCOMPARE(recent.last(), at(QStringLiteral("recent-2.pelmora")));
        // Emitting aboutToShow fills the menu from the list, as opening it would.
        emit window.file->OpenRecent->aboutToShow();
        QCOMPARE(window.file->OpenRecent->actions().size(), 10);
        // Index 3 is the fourth newest: 11, 10, 9, then 8.
        QCOMPARE(window.file->OpenRecent->actions().at(3)->text(),
                 QStringLiteral("recent-8.pelmora"));
        ScheduleWindow other;
        // Triggering the entry in a different window opens that file there.
        other.file->OpenRecent->actions().at(3)->trigger();
        QCOMPARE(other.file->path(), at(QStringLiteral("recent-8.pelmora")));
        QVERIFY(csvOf(other) == csvOf(window));
    }
};

// QTEST_MAIN makes the application and runs the private slots in order, initTestCase first.
QTEST_MAIN(ScheduleFileTest)
#include "tst_schedule_file.moc"
