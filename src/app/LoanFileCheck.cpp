#include "app/LoanFileCheck.h"

#include "core/LoanFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmora::app {

namespace {

// The file's bytes, at most one more than a loan file may hold (readLoanFile refuses
// that size with its own message), or the system's reason it cannot be read.
struct FileBytes {
    std::string bytes;
    std::string problem;
};

FileBytes readBounded(const QByteArray& path) {
    // Non-blocking, so that a FIFO with no writer is refused rather than waited on.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {{}, std::strerror(errno)};
    FileBytes result;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        result.problem = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        result.problem = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        result.problem = "not a regular file";
    } else {
        const std::size_t limit = kMaxLoanFileBytes + 1;
        result.bytes.resize(limit);
        std::size_t filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd, result.bytes.data() + filled, limit - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.problem = std::strerror(errno);
                break;
            }
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        result.bytes.resize(filled);
    }
    ::close(fd);
    return result;
}

} // namespace

std::optional<int> refuseUnreadableLoanFiles(const QStringList& files, std::ostream& err) {
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(file);
        const FileBytes read = readBounded(path);
        std::string problem = read.problem;
        if (problem.empty()) {
            try {
                readLoanFile(read.bytes);
            } catch (const LoanFileError& error) {
                problem = error.what();
            }
        }
        if (!problem.empty()) {
            err << "pelmora: cannot open '" << path.constData() << "': " << problem << '\n'
                << std::flush;
            return 1;
        }
    }
    return std::nullopt;
}

} // namespace pelmora::app
