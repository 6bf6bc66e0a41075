#include "ScheduleMoney.h"

#include "CalcError.h"
#include "DigitText.h"

#include <charconv>
#include <cstdint>

namespace pelmora {

char* writeMoney(char* at, Money cents) {
    // The magnitude as unsigned, so that the most negative value has one too: its whole
    // units, a full stop and always two decimals ("0.05").
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : std::uint64_t(cents);
    if (negative)
        *at++ = '-';
    at = writeWhole(at, magnitude / 100);
    *at++ = '.';
    return writeTwoDigits(at, static_cast<unsigned>(magnitude % 100));
}

std::string formatMoney(Money cents) {
    char text[kMaxMoneyChars];
    return std::string(text, writeMoney(text, cents));
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

Money parseMoney(std::string_view text, char decimalSeparator) {
    const auto refused = [&] {
        return CalcError("'" + std::string(text) + "' is not a valid amount");
    };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // The whole number of cents so far, and whether it went beyond Money's range; a
    // 128-bit sum cannot itself overflow before the check stops it.
    unsigned __int128 cents = 0;
    const unsigned __int128 limit = static_cast<unsigned __int128>(kMaxMoney) + 1;
    bool tooLarge = false;
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
        cents = cents * 10 + static_cast<unsigned>(text[i] - '0');
        if (cents > limit)
            tooLarge = true, cents = limit;
    }
    cents *= 100;
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        int decimals = 0;
        for (; i < n && isDigit(text[i]); ++i, ++digits, ++decimals) {
            const unsigned digit = static_cast<unsigned>(text[i] - '0');
            if (decimals == 0)
                cents += digit * 10;
            else if (decimals == 1)
                cents += digit;
            else if (decimals == 2 && digit >= 5)
                cents += 1; // what follows the third decimal cannot change the rounding
        }
    }
    while (i < n && isSpace(text[i]))
        ++i;
    if (digits == 0 || i != n)
        throw refused();
    // A negative amount may reach one cent further than a positive one.
    if (tooLarge || cents > static_cast<unsigned __int128>(kMaxMoney) + (negative ? 1 : 0))
        throw CalcError("'" + std::string(text) + "' is too large an amount (at most " +
                        formatMoney(kMaxMoney) + ")");
    if (negative)
        return static_cast<Money>(0 - static_cast<std::uint64_t>(cents));
    return static_cast<Money>(cents);
}

} // namespace pelmora
