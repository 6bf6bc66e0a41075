#pragma once

#include <optional>
#include <string_view>

namespace pelmora::cli {

// The decimal separator of the user's LC_NUMERIC. The C library's numeric locale is
// put back to "C" afterwards, so nothing else in the process changes meaning.
char localeDecimalSeparator();

// The value of --decimal-separator: one character that cannot be part of a number
// otherwise (no digit, sign, exponent letter or blank). Empty when refused.
std::optional<char> parseDecimalSeparator(std::string_view text);

} // namespace pelmora::cli
