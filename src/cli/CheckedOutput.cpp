/*
 * A streambuf that collects output in a 64 KiB array and passes it to a file descriptor through
 * write(2). It keeps the errno of the first failure in error_, and once that is set every put path
 * reports failure, so the ostream goes bad. CheckedStandardOutput moves std::cout onto such a
 * buffer and its destructor restores the previous one. The destructor does not flush, so buffered
 * bytes reach the descriptor only through finish or another flush of std::cout.
 */
#include "CheckedOutput.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace pelmora::cli {

CheckedOutputBuffer::CheckedOutputBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// A short write is followed by another for the rest, which then fails with the reason.
bool CheckedOutputBuffer::writeAll(const char* bytes, std::size_t count) {
    // EINTR is retried. A return of zero counts as EIO, so the loop cannot spin without progress.
    while (count > 0 && error_ == 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

bool CheckedOutputBuffer::drain() {
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The put area is reset even after a failed write, so the bytes it held are dropped.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

CheckedOutputBuffer::int_type CheckedOutputBuffer::overflow(int_type ch) {
    if (error_ != 0 || !drain())
        return traits_type::eof();
    // overflow(eof) comes from a flush and only drains.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize CheckedOutputBuffer::xsputn(const char* text, std::streamsize count) {
    if (error_ != 0)
        return 0;
    // Text that fits is copied into the buffer. Longer text first drains what is buffered, to keep
    // byte order, and is then written directly without copying.
    if (count <= epptr() - pptr()) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    if (!drain() || !writeAll(text, static_cast<std::size_t>(count)))
        return 0;
    return count;
}

int CheckedOutputBuffer::sync() {
    return error_ == 0 && drain() ? 0 : -1;
}

CheckedStandardOutput::CheckedStandardOutput()
    : buffer_(STDOUT_FILENO), previous_(std::cout.rdbuf(&buffer_)) {}

CheckedStandardOutput::~CheckedStandardOutput() {
    std::cout.rdbuf(previous_);
}

int CheckedStandardOutput::finish(int status, std::ostream& err) {
    std::cout.flush();
    if (buffer_.error() == 0)
        return status;
    // EPIPE returns 1 without a message.
    if (buffer_.error() != EPIPE)
        err << "pelmora-calc: write error: " << std::strerror(buffer_.error()) << '\n'
            << std::flush;
    return 1;
}

} // namespace pelmora::cli
