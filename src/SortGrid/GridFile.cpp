#include "SortGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Delimited text files: one line per grid row from row 0, the cells of a row joined by
// one separator character, no quoting; 8-bit text (Latin-1), every line ended by CR LF.

namespace pelmora {

void SplitLine(const QString& line, QChar separator, TStringList& target) {
    target.Clear();
    for (const QString& piece : line.split(separator, Qt::KeepEmptyParts))
        target.Add(piece);
}

namespace {

// Lines end at CR LF, LF or a lone CR; a break at the very end opens no further line.
QStringList fileLines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line += ch;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

GridFileError fileError(const char* action, const QString& fileName, const QString& reason) {
    return GridFileError(QStringLiteral("Cannot %1 file \"%2\": %3")
                             .arg(QLatin1String(action), fileName, reason)
                             .toStdString());
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The whole of a regular file of at most MaxGridFileBytes. Anything else is refused
// before a byte is read: a FIFO would block the open (and the window) until some writer
// came, a device such as /dev/zero never ends. The open does not wait for a FIFO's
// writer, and a file that grows past the limit while it is read is refused as well.
QByteArray readGridFile(const QString& fileName) {
    const FileDescriptor fd(
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileError("read", fileName, systemError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fileError("read", fileName, systemError(errno));
    if (!S_ISREG(info.st_mode))
        throw fileError("read", fileName, QStringLiteral("it is not a regular file"));
    const auto tooLarge = [&] {
        return fileError("read", fileName,
                         QStringLiteral("it is larger than %1 bytes (16 MiB), the most a grid "
                                        "file may have")
                             .arg(MaxGridFileBytes));
    };
    if (info.st_size > MaxGridFileBytes)
        throw tooLarge();

    QByteArray data(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == data.size()) {
            if (size > MaxGridFileBytes)
                throw tooLarge();
            data.resize(std::min<qsizetype>(2 * size, MaxGridFileBytes + 1));
        }
        const ssize_t count = ::read(fd.get(), data.data() + size, data.size() - size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw fileError("read", fileName, systemError(errno));
        if (count == 0)
            break;
        size += count;
    }
    if (size > MaxGridFileBytes)
        throw tooLarge();
    data.truncate(size);
    return data;
}

// Writes all of `bytes` to `fd` from offset `at`; returns how many were written and
// leaves errno set when that is fewer.
qsizetype writeAt(int fd, const char* bytes, qsizetype count, off_t at) {
    qsizetype done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, bytes + done, count - done, at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            break;
        }
        done += n;
    }
    return done;
}

// Rewrites an existing file in place, for a folder that takes no temporary file. The
// file is not truncated first: the new bytes go over the old ones, and only once all of
// them are written is the old tail cut off. When a write fails part way (a full disk, a
// file size limit) the old bytes that were overwritten are written back and the file
// is cut back to its old length, so it ends as it was. Those writes go only where
// writing has just succeeded, so they do not meet the same limit.
void rewriteInPlace(const QString& fileName, const QByteArray& bytes) {
    const FileDescriptor fd(::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileError("write", fileName, systemError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw fileError("write", fileName, systemError(errno));
    if (!S_ISREG(info.st_mode))
        throw fileError("write", fileName, QStringLiteral("it is not a regular file"));

    QByteArray old(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype oldSize = 0;
    while (oldSize < old.size()) {
        const ssize_t n = ::pread(fd.get(), old.data() + oldSize, old.size() - oldSize, oldSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fileError("write", fileName, systemError(errno));
        if (n == 0)
            break;
        oldSize += n;
    }
    old.truncate(oldSize);

    const qsizetype written = writeAt(fd.get(), bytes.constData(), bytes.size(), 0);
    int failure = written < bytes.size() ? errno : 0;
    if (failure == 0 && bytes.size() < oldSize && ::ftruncate(fd.get(), bytes.size()) != 0)
        failure = errno;
    if (failure == 0 && ::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        failure = errno;
    if (failure == 0)
        return;

    const qsizetype overwritten = std::min(written, oldSize);
    const bool restored = writeAt(fd.get(), old.constData(), overwritten, 0) == overwritten &&
                          (written <= oldSize || ::ftruncate(fd.get(), oldSize) == 0);
    QString reason = systemError(failure);
    if (!restored)
        reason += QStringLiteral("; the old content could not be put back");
    throw fileError("write", fileName, reason);
}

} // namespace

// The grid is cleared first. A file that cannot be read leaves the grid cleared (every
// cell blank, sizes kept) and throws GridFileError; the whole file is read and its size
// in cells checked before any cell is filled, and a failure while filling (a size
// handler that throws) blanks the grid again, so a failed load never shows part of a
// file. A grid of more than MaxGridFileCells cells is refused: a short file of many
// one-cell lines and one long line would otherwise ask for rows × widest line cells.
void TSortGrid::LoadFromFile(const QString& fileName, QChar separator) {
    Clear();
    const QStringList lines = fileLines(QString::fromLatin1(readGridFile(fileName)));

    // An empty file still leaves one row: a grid never has none.
    const qint64 rows = std::max<qint64>(lines.size(), 1);
    qint64 cols = FixedCols() + 1;
    for (const QString& line : lines)
        cols = std::max<qint64>(cols, line.count(separator) + 1);
    if (rows * cols > MaxGridFileCells)
        throw fileError("read", fileName,
                        QStringLiteral("its %1 lines of up to %2 cells would make a grid of %3 "
                                       "cells, more than the %4 a grid may have")
                            .arg(rows)
                            .arg(cols)
                            .arg(rows * cols)
                            .arg(MaxGridFileCells));

    try {
        setRowCount(static_cast<int>(lines.size()));
        setColCount(FixedCols() + 1);
        TStringList pieces;
        for (int i = 0; i < lines.size(); ++i) {
            SplitLine(lines[i], separator, pieces);
            if (pieces.Count() > ColCount())
                setColCount(pieces.Count());
            Rows(i).Assign(pieces);
        }
    } catch (...) {
        Clear();
        throw;
    }
}

// Written through a temporary file that replaces the old one only when complete, so a
// failed save leaves the previous file as it was. Where the folder takes no new file
// but the file itself may be written, the file is rewritten in place, and a failure
// there too puts the old content back (rewriteInPlace). Every write is checked: a short
// write (a full disk, a file size limit) fails the save. A text that 8-bit text cannot
// hold is refused rather than written with characters lost.
//
// The save file is unbuffered: with Qt's buffer a small file reaches the disk only in
// the flush inside commit(), whose failure commit() does not see, and a flush that
// writes part of the buffer sets no reason ("Unknown error"). Unbuffered, a short write
// is followed by another, which fails with the system's reason; the sync is checked
// before the rename.
void TSortGrid::SaveToFile(const QString& fileName, QChar separator) {
    QString text;
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            if (col > 0)
                text += separator;
            text += Cells(col, row);
        }
        text += QStringLiteral("\r\n");
    }
    for (const QChar ch : text)
        if (ch.unicode() > 0xFF)
            throw fileError(
                "write", fileName,
                QStringLiteral("the character '%1' cannot be written as 8-bit text").arg(ch));
    const QByteArray bytes = text.toLatin1();

    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QFileInfo target(fileName);
        if (target.exists() && !target.isDir()) {
            rewriteInPlace(fileName, bytes);
            return;
        }
        throw fileError("write", fileName, file.errorString());
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written < bytes.size() || !file.flush()) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("the data could not be written in full");
        file.cancelWriting();
        throw fileError("write", fileName, reason);
    }
    // A file system that cannot sync says so with EINVAL; that is no failure.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const QString reason = systemError(errno);
        file.cancelWriting();
        throw fileError("write", fileName, reason);
    }
    if (!file.commit())
        throw fileError("write", fileName, file.errorString());
}

} // namespace pelmora
