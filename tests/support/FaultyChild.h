#pragma once

// Faults made real for a test, each in a forked child so that the test program itself
// keeps its limits, its user and its mounts: a file size limit, an ordinary user who may
// not add to a folder, a tiny file system that fills up.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faulty {

// Runs `body` in a forked child and returns the text it returned, or why the child gave
// none. The child ends with _exit, running no destructor of the parent's objects.
inline QString runInChild(const std::function<QString()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        try {
            answer = body().toUtf8();
        } catch (const std::exception& e) {
            answer = QByteArray("exception: ") + e.what();
        } catch (...) {
            answer = "unknown exception";
        }
        (void)!::write(channel[1], answer.constData(), static_cast<size_t>(answer.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[1024];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer.isEmpty() ? QStringLiteral("child ended with status %1").arg(status)
                            : QString::fromUtf8(answer);
}

// In the child: files may grow to `bytes` at most; a write past that fails with EFBIG
// instead of ending the process, as the programs themselves arrange.
inline bool limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// In the child: root writes into any folder, so it becomes an ordinary user (65534) for
// a folder without write permission to refuse it.
inline bool dropRoot() {
    return ::getuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// In the child: a tmpfs of `kib` KiB on `folder`, in a mount namespace of the child's own,
// so it goes away with the child. False where mounting is not allowed (no privilege).
inline bool mountTinyFileSystem(const QString& folder, int kib) {
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every file in `folder`, hidden ones included: a failed save must leave no temporary.
inline QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace faulty
