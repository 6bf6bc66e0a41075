// Pelmora's start-up: the application, then the main window, then the summary and
// About windows hidden, then the event loop until the main window closes or Exit.
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "Shared/Dialogs.h"
#include "Unit1/Unit1.h"
#include "Unit2/Unit2.h"
#include "Unit3/Unit3.h"
#include "app/DisplayCheck.h"
#include "app/LoanFileCheck.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include <csignal>
#include <iostream>

namespace {

// Debian's fonts-wine ships a Tahoma-compatible face in a folder fontconfig does not
// scan; register it with the application when it is there. Without it the windows fall
// back to a metric-compatible sans and still lay out tidily.
void registerWineTahoma() {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// Every handler reports its own errors; this catches whatever else a window's event
// code might throw, so that no exception ever unwinds through Qt's event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        report([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // Under a file size limit a write past it fails with EFBIG, which every save reports,
    // instead of SIGXFSZ ending the program before a careful save can act.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help, --version and a missing display are settled before Qt looks for a display.
    if (const auto status = pelmora::app::settleCommandLine(argc, argv, std::cout, std::cerr))
        return *status;
    Application app(argc, argv);
    pelmora::app::releaseDisplayCheck(); // Qt has its own connection now
    if (const auto status =
            pelmora::app::refuseLeftoverArguments(QCoreApplication::arguments(), std::cerr))
        return *status;
    const QStringList loanFiles = pelmora::app::loanFileArguments(QCoreApplication::arguments());
    if (const auto status = pelmora::app::refuseUnreadableLoanFiles(loanFiles, std::cerr))
        return *status;
    pelmora::app::setUpApplication();
    registerWineTahoma();

    TForm1 form1;
    // The summary window is a window of its own, so closing the main window must still
    // end the program while it is open.
    TForm3 form3;
    form3.setAttribute(Qt::WA_QuitOnClose, false);
    TForm2 form2(&form1);
    form1.setForms(&form3, &form2);

    form1.show();
    // `pelmora FILE.pelmora`, as a file manager runs it: each loan in a schedule window of
    // its own. Every file has been read once above; one that changed since and no longer
    // opens says why, and its window stays empty.
    for (const QString& path : loanFiles) {
        auto* window = new ScheduleWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->show();
        report([&] { window->file->openFile(path); });
    }
    return app.exec();
}
