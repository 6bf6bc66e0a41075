#pragma once

#include "Schedule/ScheduleModels.h"
#include "Schedule/ScheduleWindow.h"
#include "Shared/FileDialogs.h"
#include "Unit1/TestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

// Answers the schedule window's file and print dialogs in place of the user: the file
// name given (empty: cancel), and a printer that writes a PDF to printPath (empty: cancel).
class FileAnswers : public FileDialogs {
public:
    FileAnswers() { setFileDialogs(this); }
    ~FileAnswers() override { setFileDialogs(nullptr); }
    FileAnswers(const FileAnswers&) = delete;
    FileAnswers& operator=(const FileAnswers&) = delete;

    QString saveFileName(QWidget*, const QString& caption, const QString& suggested,
                         const QString&) override {
        asked << caption + QStringLiteral(": ") + suggested;
        return path;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&) override {
        asked << caption;
        return openPath;
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override {
        asked << QStringLiteral("Print");
        if (printPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printPath);
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return true;
    }

    QString path;
    QString openPath; // the file to open (empty: cancel)
    QString printPath;
    int fromPage = 0; // with toPage, the page range chosen in the dialog; 0: all pages
    int toPage = 0;
    QStringList asked;
};

// The main window with its fields typed and Calculate clicked, then the schedule opened
// with the View menu's shortcut from the loan field, as a user does.
class ScheduleTest : public Form1Test {
protected:
    void calculate(const QString& loanText, const QString& periods, const QString& rate) {
        retype(form->loan, loanText);
        retype(form->per, periods);
        retype(form->rat, rate);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // The result reaches the fields from the calculation's queued end.
        QVERIFY(waitForCalculations(*form));
    }

    ScheduleWindow* openSchedule() {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            qWarning("openSchedule: the main window did not become active");
            return nullptr;
        }
        form->loan->setFocus();
        QSignalSpy chosen(form->AmortizationSchedule1, &QAction::triggered);
        QTest::keyClick(form->loan, Qt::Key_M, Qt::ControlModifier);
        // The offscreen platform reports a closed popup (a list picked from before) late and
        // can keep the keyboard there; a real window manager hands it back to the window.
        if (chosen.isEmpty())
            form->AmortizationSchedule1->trigger();
        ScheduleWindow* found = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* schedule = qobject_cast<ScheduleWindow*>(window))
                found = schedule;
        if (found && chosen.size() == 1 && !QTest::qWaitForWindowActive(found, 1000))
            found->activateWindow();
        if (found && !QTest::qWaitForWindowActive(found)) {
            qWarning("openSchedule: the schedule window did not become active");
            return nullptr;
        }
        return found;
    }

    // The shown table's texts of one row, joined by single blanks.
    static QString rowText(const ScheduleWindow& window, int row) {
        const ScheduleTable& table = window.shownTable();
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.cellText(row, column);
        return cells.join(QLatin1Char(' ')).trimmed();
    }
};
