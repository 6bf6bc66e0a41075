#include "BoundedRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmora {

namespace {

// Closes the descriptor on every way out, an exception included.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void unreadable(std::string reason) {
    throw FileReadError(FileReadError::Kind::unreadable, std::move(reason), 0);
}

[[noreturn]] void systemFailure() {
    unreadable(std::strerror(errno));
}

// A directory has the system's own reason; the other kinds have none, so they are named.
[[noreturn]] void notRegular(mode_t mode) {
    if (S_ISDIR(mode))
        unreadable(std::strerror(EISDIR));
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    unreadable(std::string("it is ") + kind + ", not a regular file");
}

} // namespace

FileReadError::FileReadError(Kind kind, std::string reason, std::uint64_t size)
    : std::runtime_error(reason), kind(kind), reason(std::move(reason)), size(size) {}

std::string readBoundedFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one forever.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        systemFailure();
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        systemFailure();
    if (!S_ISREG(status.st_mode))
        notRegular(status.st_mode);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > limit)
        throw FileReadError(FileReadError::Kind::tooLarge, "too large", size);
    // A regular file never blocks, but reads are plain reads from here on.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        systemFailure();

    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size) + 1); // one more: a file that grew shows
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                break;
            bytes.resize(std::min(limit + 1, filled + std::max<std::size_t>(filled, 4096)));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            systemFailure();
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit)
        throw FileReadError(FileReadError::Kind::tooLarge, "too large", filled);
    bytes.resize(filled);
    return bytes;
}

} // namespace pelmora
