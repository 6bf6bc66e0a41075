#pragma once

#include <string_view>

namespace pelmora {

// The pieces of a date,amount line that the flow-file and payments-made readers share.

// The text without the blanks around it (and a line's closing carriage return).
inline std::string_view spacesTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Whether a field may be a date: a header's field ("date") never starts with a digit.
inline bool startsWithDigit(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

} // namespace pelmora
