#pragma once

#include "ScheduleMoney.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pelmora {

// A payment the borrower actually made: on a date, an amount (fees, interest and
// principal together, in that order of payment).
struct PaymentMade {
    std::chrono::year_month_day date;
    Money amount = 0;
    friend bool operator==(const PaymentMade&, const PaymentMade&) = default;
};

// What becomes of interest a payment made does not cover.
enum class InterestMethod {
    Actuarial, // added to the balance, so it bears interest from then on
    UsRule,    // carried apart as unpaid interest, paid first by later payments, never
               // bearing interest (the US Rule)
};

// What the payments still scheduled after the last payment made are.
enum class AfterPayments {
    Term,    // the regular payment stays; the loan ends earlier or later
    Payment, // recomputed to repay what is owed over the scheduled payments left
};

// A row of a schedule with payments made.
enum class RowKind {
    Scheduled, // a payment still to come (every row of a schedule without payments made)
    Paid,      // a payment made
    Missed,    // a scheduled period, up to the last payment made, with no payment in it
};

// The names on the command line, in JSON and in loan files: "actuarial", "us-rule";
// "term", "payment"; "scheduled", "paid", "missed".
const char* interestMethodName(InterestMethod method);
const char* afterPaymentsName(AfterPayments rule);
const char* rowKindName(RowKind kind);
std::optional<InterestMethod> parseInterestMethod(std::string_view text);
std::optional<AfterPayments> parseAfterPayments(std::string_view text);

// Payments made as a CSV text: one `date,amount` line per payment, the date YYYY-MM-DD;
// the amount is everything after the first comma (or semicolon), so a decimal comma needs
// no quotes ("2026-03-01,1234,56"). An optional first header line, blank lines, a UTF-8
// byte order mark, CR LF line ends and fields in double quotes are taken. `readAmount`
// reads an amount text (with the reader's decimal separator) or throws CalcError. Throws
// CalcError naming the line and quoting it: `line 3 ("2026-13-01,100"): ...`; a text
// without any payment is refused too.
std::vector<PaymentMade>
parsePaymentsMadeCsv(std::string_view text,
                     const std::function<Money(std::string_view)>& readAmount);

// The largest payments file read: far more lines than any loan has payments.
inline constexpr std::size_t kMaxPaymentsFileBytes = 16 * 1024 * 1024;

// One payment made as a loan file holds it, "2026-03-01=1250.00" (a full stop), and back;
// the reading throws CalcError quoting the text.
std::string formatPaymentMade(const PaymentMade& payment);
PaymentMade parsePaymentMade(std::string_view text);

} // namespace pelmora
