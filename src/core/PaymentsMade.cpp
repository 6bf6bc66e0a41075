/*
 * Converts the payment settings and row kinds between enum values and their text names. It reads
 * payments made either from a CSV text with one date and amount per line, or from a single
 * DATE=AMOUNT text, which it can also write back. Errors are thrown as CalcError; in the CSV case
 * the message starts with the line number and the quoted line.
 */
#include "PaymentsMade.h"

#include "CalcError.h"
#include "CsvText.h"
#include "MessageQuote.h"
#include "Schedule.h"

namespace pelmora {

// Any value other than UsRule prints as actuarial, and in the next function any value other than
// Payment prints as term. The parsers loop over the values through these names, so matching is
// exact.
const char* interestMethodName(InterestMethod method) {
    return method == InterestMethod::UsRule ? "us-rule" : "actuarial";
}

const char* afterPaymentsName(AfterPayments rule) {
    return rule == AfterPayments::Payment ? "payment" : "term";
}

const char* rowKindName(RowKind kind) {
    switch (kind) {
    case RowKind::Paid:
        return "paid";
    case RowKind::Missed:
        return "missed";
    case RowKind::Scheduled:
        break;
    }
    return "scheduled";
}

std::optional<InterestMethod> parseInterestMethod(std::string_view text) {
    for (InterestMethod method : {InterestMethod::Actuarial, InterestMethod::UsRule})
        if (text == interestMethodName(method))
            return method;
    return std::nullopt;
}

std::optional<AfterPayments> parseAfterPayments(std::string_view text) {
    for (AfterPayments rule : {AfterPayments::Term, AfterPayments::Payment})
        if (text == afterPaymentsName(rule))
            return rule;
    return std::nullopt;
}

namespace {

// After the spaces are trimmed, one pair of enclosing double quotes is removed and the inside
// trimmed again, so ' " 2026-03-01 " ' gives 2026-03-01.
std::string_view trimmed(std::string_view text) {
    text = spacesTrimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmed(text.substr(1, text.size() - 2));
    return text;
}

} // namespace

std::vector<PaymentMade>
parsePaymentsMadeCsv(std::string_view text,
                     const std::function<Money(std::string_view)>& readAmount) {
    // A UTF-8 byte order mark at the very start is dropped before the first line is split.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<PaymentMade> payments;
    int lineNumber = 0;
    bool anyLine = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = spacesTrimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines are counted too, so the number in a message is the file's own line number.
        ++lineNumber;
        if (line.empty())
            continue;
        const std::string where =
            "line " + std::to_string(lineNumber) + " (" + quotedForMessage(line) + "): ";
        // The first comma or semicolon ends the date, so '2026-03-01,1234,56' leaves '1234,56' for
        // readAmount.
        const std::size_t split = line.find_first_of(",;");
        const std::string_view date = trimmed(line.substr(0, split));
        // Only the first non-blank line can be a header, and only when its first field does not
        // begin with a digit. A later line like that reaches parseIsoDate and throws.
        if (!anyLine && !startsWithDigit(date)) {
            anyLine = true; // a header such as "date,amount"
            continue;
        }
        anyLine = true;
        if (split == std::string_view::npos)
            throw CalcError(where + "a line must be date,amount");
        PaymentMade payment;
        try {
            payment.date = parseIsoDate(date);
            payment.amount = readAmount(trimmed(line.substr(split + 1)));
        } catch (const CalcError& problem) {
            throw CalcError(where + problem.what());
        }
        payments.push_back(payment);
    }
    // A text holding only blank lines or a header is refused as well.
    if (payments.empty())
        throw CalcError("there are no payments (lines of date,amount) in it");
    return payments;
}

std::string formatPaymentMade(const PaymentMade& payment) {
    return formatIsoDate(payment.date) + "=" + formatMoney(payment.amount);
}

PaymentMade parsePaymentMade(std::string_view text) {
    // The first '=' splits the date from the amount. The amount is read with a full stop as
    // separator, the form that formatPaymentMade writes.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw CalcError(quotedForMessage(text, '\'') +
                        " is not a payment made of the form YYYY-MM-DD=AMOUNT");
    PaymentMade payment;
    payment.date = parseIsoDate(text.substr(0, equals));
    payment.amount = parseMoney(text.substr(equals + 1), '.');
    return payment;
}

} // namespace pelmora
