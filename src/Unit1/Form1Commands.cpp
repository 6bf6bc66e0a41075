// The commands of the menu and the toolbar that live on the main window itself.
#include "Unit1/Unit1.h"

#include "Compare/CompareWindow.h"

#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "Unit1/ShellCommands.h"
#include "Unit2/Unit2.h"
#include <QApplication>

#include <QCoreApplication>
#include <QLineEdit>

void TForm1::SpeedButton4Click() {
    shell::startCalculator();
}

void TForm1::Graphic1Click() {
    SpeedButton4Click();
}

void TForm1::SpeedButton5Click() {
    shell::openHelp();
}

void TForm1::About1Click() {
    if (Form2)
        Form2->showAbout();
}

void TForm1::Exit1Click() {
    // Ends the event loop once this handler has returned. No window is asked whether it
    // may close (quit() would ask, and does nothing outside the main loop); nothing is saved.
    QCoreApplication::exit(0);
}

void TForm1::CompareOffers1Click() {
    if (!compare_) {
        compare_ = std::make_unique<CompareWindow>();
        compare_->setAttribute(Qt::WA_QuitOnClose, false);
        // The loans of the schedule windows open at the time "From Schedule" is pressed.
        compare_->setOpenLoans([] {
            std::vector<OpenLoan> loans;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* schedule = qobject_cast<ScheduleWindow*>(window);
                    schedule && schedule->isVisible())
                    loans.push_back({schedule->windowTitle().remove(QStringLiteral("[*]")),
                                     schedule->file->document().inputs});
            return loans;
        });
        // "Open in Schedule": the offer, every term of it, in a schedule window of its own.
        compare_->setScheduleOpener([](const OpenLoan& loan) {
            auto* window = new ScheduleWindow;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setAttribute(Qt::WA_QuitOnClose, false);
            window->file->openUnsaved({loan.title.toStdString(), {}, loan.inputs});
            window->show();
            window->raise();
            window->activateWindow();
        });
    }
    compare_->show();
    compare_->raise();
    compare_->activateWindow();
}

void TForm1::AmortizationSchedule1Click() {
    // A window of its own, not above this one; it must not keep the program running
    // once the main window has closed.
    if (!schedule_) {
        schedule_ = std::make_unique<ScheduleWindow>();
        schedule_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    // The figures as the fields show them: the payment as the last Calculate left it.
    schedule_->prefill({loan->text(), frek->text(), per->text(), rat->text(), pmt->text()});
    schedule_->show();
    schedule_->raise();
    schedule_->activateWindow();
}
