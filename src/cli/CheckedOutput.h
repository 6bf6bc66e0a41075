#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace pelmora::cli {

// Standard output with every write checked. Output goes to the file descriptor through
// this buffer; the first write that fails (a full disk, /dev/full, a file size limit)
// is remembered with the system's reason and every later one is dropped, so the stream
// goes bad and the program can end with the error instead of exiting 0 over a cut file.
class CheckedOutputBuffer : public std::streambuf {
public:
    explicit CheckedOutputBuffer(int fd);
    // errno of the first failed write; 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool drain();
    bool writeAll(const char* bytes, std::size_t count);

    int fd_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_;
};

// Puts std::cout on a checked buffer over standard output while it lives.
class CheckedStandardOutput {
public:
    CheckedStandardOutput();
    ~CheckedStandardOutput();
    CheckedStandardOutput(const CheckedStandardOutput&) = delete;
    CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

    // The exit status after the final flush: `status` when every write succeeded;
    // otherwise 1, after "pelmora-calc: write error: <reason>" on `err`. A reader that
    // went away (EPIPE, seen only where SIGPIPE is ignored) ends the run quietly with 1,
    // as the signal would have ended it quietly.
    int finish(int status, std::ostream& err);

private:
    CheckedOutputBuffer buffer_;
    std::streambuf* previous_;
};

} // namespace pelmora::cli
