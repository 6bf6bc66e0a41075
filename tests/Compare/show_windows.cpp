// Shows the comparison window with loan files as its offers, and a schedule window, as a
// person would see them: for screenshots and for the screen reader test, which reads
// them from another process through AT-SPI.
//   show_windows [--dark] [--font-points N] [--schedule FILE] [OFFER-FILE...]
#include "Compare/CompareWindow.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "support/Contrast.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString schedulePath;
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--dark")) {
            QApplication::setPalette(darkPalette());
        } else if (option == QLatin1String("--font-points") && !args.isEmpty()) {
            QFont font = QApplication::font();
            font.setPointSize(args.takeFirst().toInt());
            QApplication::setFont(font);
        } else if (option == QLatin1String("--schedule") && !args.isEmpty()) {
            schedulePath = args.takeFirst();
        } else {
            QTextStream(stderr) << "usage: show_windows [--dark] [--font-points N] "
                                   "[--schedule FILE] [OFFER-FILE...]\n";
            return 2;
        }
    }
    CompareWindow compare;
    for (int i = 0; i < args.size(); ++i) {
        if (static_cast<std::size_t>(i) >= compare.columns.size())
            compare.addOffer();
        if (!compare.openFileInto(i, args[i]))
            return 1;
    }
    compare.show();
    std::unique_ptr<ScheduleWindow> schedule;
    if (!schedulePath.isEmpty()) {
        schedule = std::make_unique<ScheduleWindow>();
        if (!schedule->file->openFile(schedulePath))
            return 1;
        schedule->show();
    }
    QTimer::singleShot(0, [] { QTextStream(stdout) << "shown" << Qt::endl; });
    return app.exec();
}
