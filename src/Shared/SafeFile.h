#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <stdexcept>

// A file that could not be written. The message names the file and the system's
// reason ("No space left on device") and is shown to the user as it stands.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a file whole or not at all. The bytes go to a temporary file beside the target,
// which replaces the target only when every write, the final flush and the sync to disk
// have succeeded; after a failure, a cancel or an uncommitted end, the old file is left
// byte for byte as it was and no temporary file remains.
//
// QSaveFile alone is not enough: it keeps a small file in its write buffer, and its
// commit() reports success when the final flush of that buffer fails (the failure of the
// flush is not a write failure to it), leaving an empty file on a full disk. A partial
// write, too, sets no error in Qt, so its reason reads "Unknown error". Here the bytes
// are buffered in this device and handed to an unbuffered save file in a loop that
// writes again after a short write, so the write that fails reports the system's
// reason; commit() flushes and syncs, checking each, before it renames.
//
// A device of its own, so a QPdfWriter or a QTextStream can write into it. Only a
// regular file is replaced: a device, a FIFO or a directory of that name is refused
// (a rename would put a file in place of the device node).
class SafeFile : public QIODevice {
public:
    // Opens the temporary file for writing; throws FileWriteError when that fails (a
    // folder that does not exist or refuses new files, a name that is a directory).
    explicit SafeFile(const QString& path);
    // Discards the temporary file unless commit() succeeded.
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    QString path() const { return path_; }

    // Writes what is buffered, syncs and puts the file in place of the old one. Throws
    // FileWriteError (and discards the temporary file) when any write so far failed or
    // the flush, sync or rename fails. Does nothing after a cancel.
    void commit();
    // Drops what was written: the old file stays, no temporary file remains.
    void cancel();
    // True once a write failed; later writes are refused, commit() will throw.
    bool failed() const { return !reason_.isEmpty(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeThrough(const char* data, qint64 size);
    bool flushBuffer();
    [[noreturn]] void fail(const QString& reason);

    QString path_;
    QSaveFile file_;
    QByteArray buffer_;
    QString reason_; // the first failure's reason; empty while all went well
    bool finished_ = false;
};

// `bytes` as the whole content of the file at `path`, through a SafeFile. Throws
// FileWriteError.
void writeFileSafely(const QString& path, const QByteArray& bytes);

// The message of a FileWriteError: the file named, then the reason.
QString fileWriteMessage(const QString& path, const QString& reason);
