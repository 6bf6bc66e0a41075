#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: cupsd in the foreground, listening on a
// socket in a temporary directory, with its own configuration, spool, cache and
// logs there, so the system's printing setup is neither used nor touched. Queues
// print through CUPS' generic PDF driver to a file, which keeps Qt's own PDF
// (and its text) intact.
class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the scheduler and waits until it answers. On failure says why.
    bool start(QString* whyNot);
    // For a test program, before its QApplication: starts the scheduler and points every
    // CUPS client of the process at it (CUPS_SERVER), with no printer chosen by the
    // environment. False, with the skip printed, where the scheduler cannot run: the
    // program then exits with 77, the skip code its test is registered with.
    bool startForThisProcess();
    // Stops the scheduler this object started, by its process id.
    void stop();

    QString socketPath() const;
    QString outputPath() const;

    bool addPdfQueue(const QString& name, QString* error);
    bool removeQueue(const QString& name, QString* error);
    bool makeDefault(const QString& name, QString* error);
    // cupsreject with `reason`, and cupsaccept: the queue refuses new jobs, or takes them.
    bool rejectJobs(const QString& name, const QString& reason, QString* error);
    bool acceptJobs(const QString& name, QString* error);

    // Waits until no job is pending; false when the time ran out first.
    bool waitUntilQueueEmpty(int timeoutMs);
    // The number of jobs the queue has finished printing.
    int completedJobs(const QString& queue);

private:
    bool run(const QString& program, const QStringList& arguments, QString* output);
    QString logTail() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};
