#include "DecimalSeparator.h"

#include <clocale>
#include <cstring>

namespace pelmora::cli {

char localeDecimalSeparator() {
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        // A separator of several bytes (some locales use a UTF-8 sign) cannot be a
        // field's single separator character; the full stop is the safe reading then.
        if (point != nullptr && std::strlen(point) == 1)
            separator = point[0];
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

std::optional<char> parseDecimalSeparator(std::string_view text) {
    if (text.size() != 1)
        return std::nullopt;
    const char c = text[0];
    const bool printable = c > ' ' && c < 0x7f;
    const bool partOfNumber =
        (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E';
    if (!printable || partOfNumber)
        return std::nullopt;
    return c;
}

} // namespace pelmora::cli
