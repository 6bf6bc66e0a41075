#include "Unit1/ShellCommands.h"

#include "Shared/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace shell {

namespace {

const QString kHelpFileName = QStringLiteral("pelmora help.html");

// Runs `program` with `arguments` and calls `failed` with a short reason when it cannot
// start or ends with anything but status 0. The program shares Pelmora's terminal and
// reads nothing, so no pipe ties it to Pelmora. The process object deletes itself once
// the program has ended; one still running when Pelmora quits is left alone on purpose,
// since destroying it would kill the calculator or the browser the user has open.
void run(const QString& program, const QStringList& arguments,
         const std::function<void(const QString& reason)>& failed) {
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         // A crash or a non-zero status arrives through finished() as well.
                         if (error != QProcess::FailedToStart)
                             return;
                         failed(QStringLiteral("could not be started"));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit)
                             failed(QStringLiteral("stopped unexpectedly"));
                         else if (exitCode != 0)
                             failed(QStringLiteral("ended with status %1").arg(exitCode));
                         process->deleteLater();
                     });
    process->start();
}

QString listed(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

} // namespace

QStringList calculatorCandidates() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"),
            QStringLiteral("mate-calc"),        QStringLiteral("xcalc")};
}

QString installedCalculator() {
    for (const QString& name : calculatorCandidates()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void startCalculator() {
    const QString calculator = installedCalculator();
    if (calculator.isEmpty()) {
        dialogs().notice(QStringLiteral("No desktop calculator is installed. Pelmora looks for "
                                        "%1 on the program search path.")
                             .arg(listed(calculatorCandidates())));
        return;
    }
    run(calculator, {}, [calculator](const QString& reason) {
        dialogs().notice(QStringLiteral("The calculator %1 %2.").arg(calculator, reason));
    });
}

QStringList helpFileCandidates() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(kHelpFileName),
            QDir::cleanPath(programDir.filePath(QStringLiteral(PELMORA_HELP_DIR_FROM_BIN "/") +
                                                kHelpFileName))};
}

QString helpFilePath() {
    for (const QString& candidate : helpFileCandidates())
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

void openHelp() {
    const QString page = helpFilePath();
    if (page.isEmpty()) {
        dialogs().notice(QStringLiteral("The help page was not found. Pelmora looked for it "
                                        "here:\n%1")
                             .arg(helpFileCandidates().join(QLatin1Char('\n'))));
        return;
    }
    // xdg-open hands the page to the desktop's default viewer for HTML; the whole path
    // is one argument, spaces included.
    const QString opener = QStringLiteral("xdg-open");
    run(opener, {page}, [opener, page](const QString& reason) {
        dialogs().notice(QStringLiteral("The help page could not be opened (%1 %2):\n%3\nOpen "
                                        "it in a web browser instead.")
                             .arg(opener, reason, page));
    });
}

} // namespace shell
