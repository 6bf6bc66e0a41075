/*
 * Runs a private CUPS scheduler in the foreground, with its configuration, spool, logs and Unix
 * socket all inside a temporary directory. `start` must succeed before any queue method is useful.
 * `startForThisProcess` also points this process's CUPS client at that socket. Each queue
 * operation runs a CUPS command-line tool through `run`, which gives the child the private socket.
 * The destructor stops the scheduler.
 */
#include "CupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <iostream>

namespace {

// True only when the file opened and every UTF-8 byte was written.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// kOpenDir is rwxr-xr-x; kSharedDir adds group and other write access, for directories a filter
// user writes into.
constexpr QFile::Permissions kOpenDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
constexpr QFile::Permissions kSharedDir = kOpenDir | QFile::WriteGroup | QFile::WriteOther;

} // namespace

CupsServer::CupsServer() = default;

CupsServer::~CupsServer() {
    stop();
}

QString CupsServer::socketPath() const {
    return m_dir.filePath("cups.sock");
}

// On failure prints a SKIPPED line and returns false, so the caller can skip. On success,
// CUPS_SERVER sends this process's printing to the private socket, and clearing LPDEST and PRINTER
// keeps inherited destinations from overriding its default queue.
bool CupsServer::startForThisProcess() {
    QString whyNot;
    if (!start(&whyNot)) {
        std::cout << "SKIPPED: a private CUPS scheduler could not be started: "
                  << whyNot.toStdString() << std::endl;
        return false;
    }
    qputenv("CUPS_SERVER", socketPath().toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    return true;
}

QString CupsServer::outputPath() const {
    return m_dir.filePath("out/page.pdf");
}

bool CupsServer::start(QString* whyNot) {
    const QString cupsd = "/usr/sbin/cupsd";
    if (!QFile::exists(cupsd)) {
        *whyNot = cupsd + " is not installed (Debian package cups-daemon)";
        return false;
    }
    if (!m_dir.isValid()) {
        *whyNot = "no temporary directory: " + m_dir.errorString();
        return false;
    }
    const QString root = m_dir.path();
    // The filters run as an unprivileged user and must reach the spool.
    QFile::setPermissions(root, kOpenDir);
    for (const char* sub : {"conf", "conf/ppd", "conf/ssl", "spool", "cache", "state", "log"}) {
        QDir(root).mkpath(sub);
        QFile::setPermissions(m_dir.filePath(sub), kOpenDir);
    }
    for (const char* sub : {"spool/tmp", "out"}) {
        QDir(root).mkpath(sub);
        QFile::setPermissions(m_dir.filePath(sub), kSharedDir);
    }

    // The scheduler listens only on the socket file. With no Deny lines and no authentication,
    // every client and operation is allowed.
    const QString cupsdConf = QString(R"(Listen %1
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                                  .arg(socketPath());
    // FileDevice lets a queue print to a file; everything the scheduler writes
    // stays under the temporary directory.
    const QString filesConf = QString(R"(ServerRoot %1/conf
RequestRoot %1/spool
TempDir %1/spool/tmp
CacheDir %1/cache
StateDir %1/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
Printcap %1/printcap
FileDevice Yes
SystemGroup root
)")
                                  .arg(root);
    // Both configuration files must exist before cupsd starts, since it reads them through -c and
    // -s.
    if (!writeFile(m_dir.filePath("cupsd.conf"), cupsdConf) ||
        !writeFile(m_dir.filePath("cups-files.conf"), filesConf)) {
        *whyNot = "cannot write the scheduler's configuration under " + root;
        return false;
    }

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so m_cupsd is the scheduler itself and stop() can end it.
    m_cupsd.start(
        cupsd, {"-f", "-c", m_dir.filePath("cupsd.conf"), "-s", m_dir.filePath("cups-files.conf")});
    if (!m_cupsd.waitForStarted(5000)) {
        *whyNot = "cupsd did not start: " + m_cupsd.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    QString answer;
    // Polls every 100 ms for up to 15 s. The scheduler is ready once its socket exists and `lpstat
    // -r` reports it running. If it exits meanwhile, its output and the log tail become the
    // reason.
    while (waited.elapsed() < 15000) {
        if (m_cupsd.state() != QProcess::Running) {
            *whyNot =
                "cupsd exited at once: " + QString::fromLocal8Bit(m_cupsd.readAll()) + logTail();
            return false;
        }
        if (QFile::exists(socketPath()) && run("lpstat", {"-r"}, &answer) &&
            answer.contains("scheduler is running"))
            return true;
        QThread::msleep(100);
    }
    *whyNot = "cupsd did not answer on " + socketPath() + " within 15 s" + logTail();
    stop();
    return false;
}

void CupsServer::stop() {
    // Returns at once if the scheduler never started or already exited, so the destructor is
    // harmless after a failed start.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate(); // SIGTERM to the scheduler's own process id
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

// Runs a tool synchronously with CUPS_SERVER set for the child only. `output` is filled even on
// failure. The result is true only for a normal exit with code 0 within 30 s.
bool CupsServer::run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", socketPath());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString CupsServer::logTail() const {
    QFile log(m_dir.filePath("log/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n');
    // Keeps the last 8 lines; a 20-line split keeps elements 12..19. When the log ends in a
    // newline, the last of these is empty.
    return "\n" + lines.mid(std::max<qsizetype>(0, lines.size() - 8)).join('\n');
}

bool CupsServer::addPdfQueue(const QString& name, QString* error) {
    const QString ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    if (!QFile::exists(ppd)) {
        *error = ppd + " is missing (Debian package cups-filters)";
        return false;
    }
    // -E enables the queue and lets it accept jobs. The file: device needs the FileDevice Yes set
    // in start(), and each job overwrites out/page.pdf.
    if (!run("lpadmin", {"-p", name, "-E", "-v", "file:" + outputPath(), "-P", ppd}, error)) {
        *error = "lpadmin could not add " + name + ": " + *error + logTail();
        return false;
    }
    return true;
}

bool CupsServer::removeQueue(const QString& name, QString* error) {
    return run("lpadmin", {"-x", name}, error);
}

bool CupsServer::makeDefault(const QString& name, QString* error) {
    return run("lpadmin", {"-d", name}, error);
}

bool CupsServer::rejectJobs(const QString& name, const QString& reason, QString* error) {
    return run("cupsreject", {"-r", reason, name}, error);
}

bool CupsServer::acceptJobs(const QString& name, QString* error) {
    return run("cupsaccept", {name}, error);
}

bool CupsServer::waitUntilQueueEmpty(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QString pending;
    // The do-while checks at least once, even with a zero timeout. An empty `lpstat -o` listing
    // means no job is pending.
    do {
        if (run("lpstat", {"-o"}, &pending) && pending.trimmed().isEmpty())
            return true;
        QThread::msleep(200);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

int CupsServer::completedJobs(const QString& queue) {
    QString listing;
    if (!run("lpstat", {"-W", "completed", "-o", queue}, &listing))
        return -1;
    // Counts one non-empty line per completed job; -1 means lpstat itself failed.
    return static_cast<int>(listing.split('\n', Qt::SkipEmptyParts).size());
}
