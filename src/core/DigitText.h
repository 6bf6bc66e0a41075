#pragma once

#include <charconv>
#include <cstring>
#include <string_view>

namespace pelmora {

// The pieces of the machine texts (CSV, JSON), written at a position of a caller's
// buffer that has room for them: a long schedule's file is written a row at a time into
// a buffer on the stack and appended to one growing text, so that no number allocates a
// string of its own and the text grows once a row, not once a field.

// The most characters a whole number of up to 64 bits takes, with its sign.
inline constexpr std::size_t kMaxWholeChars = 20;

// A whole number in decimal, "-12", as std::to_string writes it.
template <typename Whole> char* writeWhole(char* at, Whole value) {
    return std::to_chars(at, at + kMaxWholeChars, value).ptr;
}

// 0..99 as two digits.
inline char* writeTwoDigits(char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
}

inline char* writeText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace pelmora
