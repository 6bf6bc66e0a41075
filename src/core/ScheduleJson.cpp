#include "ScheduleJson.h"

#include "DigitText.h"

namespace pelmora {

namespace {

// Each member is written with the comma and the name before it, so an object is its
// members in order; `name` is the literal text `,"name":`.
char* moneyMember(char* at, std::string_view name, Money cents) {
    at = writeText(at, name);
    *at++ = '"';
    at = writeMoney(at, cents);
    *at++ = '"';
    return at;
}

char* wholeMember(char* at, std::string_view name, long long value) {
    return writeWhole(writeText(at, name), value);
}

char* flagMember(char* at, std::string_view name, bool value) {
    return writeText(writeText(at, name), value ? "true" : "false");
}

// The most a row takes: the names (about 220 characters), eight amounts, a date, a rate,
// a kind and three whole numbers, with room to spare.
inline constexpr std::size_t kMaxRowChars =
    320 + 8 * kMaxMoneyChars + kMaxDateChars + kMaxRateChars + 3 * kMaxWholeChars;

// With payments made a row also says its kind (after the date and days) and the interest
// left unpaid (last).
char* writeRow(char* at, const ScheduleRow& row, bool showsDays, bool replaysPayments) {
    at = wholeMember(at, "{\"number\":", row.number);
    at = writeText(at, ",\"date\":\"");
    at = writeIsoDate(at, row.date);
    *at++ = '"';
    if (showsDays)
        at = wholeMember(at, ",\"days\":", row.days);
    if (replaysPayments) {
        at = writeText(at, ",\"kind\":\"");
        at = writeText(at, rowKindName(row.kind));
        *at++ = '"';
    }
    at = moneyMember(at, ",\"payment\":", row.payment);
    at = moneyMember(at, ",\"interest\":", row.interest);
    at = moneyMember(at, ",\"principal\":", row.principal);
    at = moneyMember(at, ",\"extra\":", row.extra);
    at = moneyMember(at, ",\"balance\":", row.balance);
    at = moneyMember(at, ",\"interest_so_far\":", row.interestSoFar);
    at = flagMember(at, ",\"balloon\":", row.isBalloon);
    at = writeDecimalRate(writeText(at, ",\"rate\":"), row.rate);
    at = flagMember(at, ",\"negative_amortization\":", row.isNegativeAmortization);
    at = moneyMember(at, ",\"fee\":", row.fee);
    if (replaysPayments)
        at = moneyMember(at, ",\"unpaid_interest\":", row.unpaidInterest);
    *at++ = '}';
    return at;
}

inline constexpr std::size_t kMaxYearChars = 128 + 5 * kMaxMoneyChars + 2 * kMaxWholeChars;

char* writeYear(char* at, const ScheduleYear& year) {
    at = wholeMember(at, "{\"year\":", year.year);
    at = wholeMember(at, ",\"payments\":", year.paymentCount);
    at = moneyMember(at, ",\"paid\":", year.paid);
    at = moneyMember(at, ",\"interest\":", year.interest);
    at = moneyMember(at, ",\"principal\":", year.principal);
    at = moneyMember(at, ",\"extra\":", year.extra);
    at = moneyMember(at, ",\"balance\":", year.balance);
    *at++ = '}';
    return at;
}

} // namespace

void appendScheduleRowsJson(std::string& out, const Schedule& schedule) {
    // About 230 characters a row: one reservation for the whole array, and each row
    // written whole on the stack, then appended.
    out.reserve(out.size() + 240 * schedule.rows.size() + 2);
    out += '[';
    char text[kMaxRowChars + 1];
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
        char* at = text;
        if (i > 0)
            *at++ = ',';
        at = writeRow(at, schedule.rows[i], schedule.showsDays, schedule.replaysPayments);
        out.append(text, static_cast<std::size_t>(at - text));
    }
    out += ']';
}

void appendScheduleYearsJson(std::string& out, const Schedule& schedule) {
    out += '[';
    char text[kMaxYearChars + 1];
    for (std::size_t i = 0; i < schedule.years.size(); ++i) {
        char* at = text;
        if (i > 0)
            *at++ = ',';
        at = writeYear(at, schedule.years[i]);
        out.append(text, static_cast<std::size_t>(at - text));
    }
    out += ']';
}

} // namespace pelmora
