#include "app/StartUp.h"

#include "app/DisplayCheck.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace pelmora::app {

namespace {

constexpr const char* kHelp =
    "Usage: pelmora [OPTION]... [QT-OPTION]... [FILE.pelmora]...\n"
    "Pelmora, a desktop loan calculator: the payment, the loan, the number of payments\n"
    "or the annual rate of a loan, with a table over two of its inputs, a summary and a\n"
    "printed report.\n"
    "\n"
    "Each FILE.pelmora, a loan file, opens in a schedule window of its own. A file that\n"
    "cannot be opened or is not a loan file is named with the reason, and no window starts\n"
    "(exit status 1).\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and the licence, and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, are taken as well.\n"
    "\n"
    "Pelmora needs a graphical display (DISPLAY or WAYLAND_DISPLAY). Without one, run it\n"
    "in a virtual display with 'xvfb-run pelmora', or use pelmora-calc, which does the\n"
    "same calculations on the command line.\n";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

QString applicationId() {
    return QStringLiteral(PELMORA_APP_ID);
}

QString version() {
    return QStringLiteral(PELMORA_VERSION);
}

std::optional<int> settleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
    bool platformGiven = isSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            out << kHelp << std::flush;
            return 0;
        }
        if (argument == "--version") {
            out << "pelmora (Pelmora) " PELMORA_VERSION "\n"
                   "License GPLv3+: GNU GPL version 3 or later "
                   "<https://gnu.org/licenses/gpl.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n"
                << std::flush;
            return 0;
        }
        // Qt takes the platform as "-platform NAME", "--platform NAME" or joined by "=".
        if (argument == "-platform" || argument == "--platform" ||
            argument.starts_with("-platform=") || argument.starts_with("--platform="))
            platformGiven = true;
    }
    if (!platformGiven && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        err << "pelmora: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY "
               "is set); run it as 'xvfb-run pelmora', or use pelmora-calc without a window\n"
            << std::flush;
        return 1;
    }
    // A display that is named but does not answer (no server at DISPLAY=:57, a
    // compositor gone from WAYLAND_DISPLAY) is the same dead end, said in one line before
    // Qt could abort with its own advice.
    if (const std::optional<std::string> reason = unansweredDisplay(argc, argv)) {
        err << "pelmora: no display answers (" << *reason
            << "); run it as 'xvfb-run pelmora', or use pelmora-calc without a window\n"
            << std::flush;
        return 1;
    }
    return std::nullopt;
}

namespace {

bool isLoanFile(const QString& argument) {
    return !argument.startsWith(QLatin1Char('-')) &&
           argument.endsWith(QStringLiteral(".pelmora"), Qt::CaseInsensitive);
}

} // namespace

QStringList loanFileArguments(const QStringList& arguments) {
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (isLoanFile(arguments.at(i)))
            files << arguments.at(i);
    return files;
}

std::optional<int> refuseLeftoverArguments(const QStringList& arguments, std::ostream& err) {
    qsizetype index = 1;
    while (index < arguments.size() && isLoanFile(arguments.at(index)))
        ++index;
    if (index >= arguments.size())
        return std::nullopt;
    const QString& first = arguments.at(index);
    err << "pelmora: "
        << (first.startsWith(QLatin1Char('-')) ? "unknown option '" : "unexpected argument '")
        << first.toLocal8Bit().constData() << "'\nTry 'pelmora --help' for more information.\n"
        << std::flush;
    return 2;
}

QIcon applicationIcon() {
    QSvgRenderer picture(QStringLiteral(":/app/%1.svg").arg(applicationId()));
    QIcon icon;
    if (!picture.isValid())
        return icon;
    // Drawn at the sizes desktops ask for, so that no size is scaled from another.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void setUpApplication() {
    // The application's title. Not set as the display name, which Qt would append to
    // every window's caption ("About - Pelmora").
    QGuiApplication::setApplicationName(QStringLiteral("Pelmora"));
    QGuiApplication::setApplicationVersion(version());
    // Wayland compositors and docks find the desktop entry, and so the name and icon,
    // through this id.
    QGuiApplication::setDesktopFileName(applicationId());
    // Every window without an icon of its own shows the application's, also windows
    // made long after start-up.
    QGuiApplication::setWindowIcon(applicationIcon());
}

} // namespace pelmora::app
