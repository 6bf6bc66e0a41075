#include "Shared/SafeFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Bytes are handed to the system in pieces of this size: a PDF writer puts out many
// small pieces, each of which would otherwise be a system call.
constexpr qsizetype kBufferSize = 64 * 1024;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString fileWriteMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The file \"%1\" could not be written: %2").arg(path, reason);
}

SafeFile::SafeFile(const QString& path) : path_(path), file_(path) {
    const QFileInfo target(path);
    if (target.isDir())
        throw FileWriteError(fileWriteMessage(path, systemReason(EISDIR)).toStdString());
    // The rename at the end would put a regular file in place of a device node or a FIFO.
    if (target.exists() && !target.isFile())
        throw FileWriteError(
            fileWriteMessage(path, QStringLiteral("it is not a regular file")).toStdString());
    // Never write the target itself, not even where the folder takes no new file: a
    // failure part way would leave it cut.
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileWriteError(fileWriteMessage(path, file_.errorString()).toStdString());
    buffer_.reserve(kBufferSize);
    QIODevice::open(QIODevice::WriteOnly);
}

SafeFile::~SafeFile() {
    cancel();
}

qint64 SafeFile::writeData(const char* data, qint64 size) {
    if (failed() || finished_)
        return -1;
    if (buffer_.size() + size > kBufferSize) {
        if (!flushBuffer())
            return -1;
        if (size >= kBufferSize)
            return writeThrough(data, size) ? size : -1;
    }
    buffer_.append(data, static_cast<qsizetype>(size));
    return size;
}

// Writes again after a short write: Qt sets no error for one, and only the next write
// fails with the system's reason (a full disk, a file size limit).
bool SafeFile::writeThrough(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file_.write(data + done, size - done);
        if (n <= 0) {
            reason_ = file_.error() != QFileDevice::NoError
                          ? file_.errorString()
                          : QStringLiteral("the data could not be written in full");
            return false;
        }
        done += n;
    }
    return true;
}

bool SafeFile::flushBuffer() {
    const bool written = writeThrough(buffer_.constData(), buffer_.size());
    buffer_.clear();
    return written;
}

void SafeFile::fail(const QString& reason) {
    if (reason_.isEmpty())
        reason_ = reason;
    cancel();
    throw FileWriteError(fileWriteMessage(path_, reason_).toStdString());
}

void SafeFile::commit() {
    if (finished_)
        return;
    if (failed() || !flushBuffer())
        fail(reason_);
    // A file system may take the bytes and refuse them only when they reach the disk.
    // A file system that cannot sync says so with EINVAL; that is no failure.
    if (::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(systemReason(errno));
    if (!file_.commit())
        fail(file_.errorString());
    finished_ = true;
    QIODevice::close();
}

void SafeFile::cancel() {
    if (finished_)
        return;
    finished_ = true;
    // commit() after cancelWriting() removes the temporary file and leaves the target.
    file_.cancelWriting();
    file_.commit();
    QIODevice::close();
}

void writeFileSafely(const QString& path, const QByteArray& bytes) {
    SafeFile file(path);
    file.write(bytes);
    file.commit();
}
