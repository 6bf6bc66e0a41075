#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelmora {

// Why a file was not read. `reason` is the system's reason (strerror) where there is
// one, else what the file is ("a FIFO, not a regular file"); `size` is the size found
// for a file over the limit (at least the limit plus one).
class FileReadError : public std::runtime_error {
public:
    enum class Kind { unreadable, tooLarge };
    FileReadError(Kind kind, std::string reason, std::uint64_t size);
    Kind kind;
    std::string reason;
    std::uint64_t size;
};

// The whole of the regular file at `path`, at most `limit` bytes. Whatever is not a
// regular file (a FIFO, a device such as /dev/zero, a directory) is refused without
// being read: the file is opened without blocking and its type and size are checked on
// the opened file, so a file swapped in after a check is still checked. At most the
// limit plus one byte is ever read, so a file that grows while it is read is refused
// too. Throws FileReadError; an allocation failure (std::bad_alloc) is left to the
// caller, never turned into a shorter text.
std::string readBoundedFile(const std::string& path, std::size_t limit);

} // namespace pelmora
