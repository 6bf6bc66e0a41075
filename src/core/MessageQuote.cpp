#include "MessageQuote.h"

namespace pelmora {

std::string quotedForMessage(std::string_view text, char quote) {
    constexpr std::size_t most = 80;
    if (text.size() <= most)
        return quote + std::string(text) + quote;
    std::size_t end = most;
    // Back to the start of a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return quote + std::string(text.substr(0, end)) + quote + "...";
}

} // namespace pelmora
