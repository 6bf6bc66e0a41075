/*
 * Reads the schedule window's typed texts into the engine's ScheduleInputs through one Reader. The
 * Reader parses amounts, rates, counts and dates by the given locale. For each text that fails it
 * records a ScheduleProblem (field, list index, message) and returns a zero or empty value in its
 * place. readScheduleFields fills the inputs in a fixed order, skips blank optional texts and
 * fully blank list rows, and notes which table row each kept list entry came from. Only when every
 * text reads does it run the engine's checkSchedule, then rewrites those messages so clamped
 * counts and fee amounts appear as the user typed them.
 */
#include "Schedule/ScheduleFields.h"

#include "Shared/LocaleNumbers.h"
#include "core/CalcError.h"
#include "core/DecimalRate.h"
#include "core/ScheduleMoney.h"

#include <climits>
#include <optional>

using pelmora::ScheduleField;

namespace {

// Strips spaces only, not tabs or other whitespace. An empty or all-space text gives "", and "  61
// " gives substr(2, 2) = "61".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A message quotes the text as the user typed it ('1,000,000,000,000,000'), not as it was
// read ('1000000000000000').
std::string asTyped(const std::string& message, const std::string& read, const std::string& typed) {
    // Only the first quoted occurrence is replaced. A message that does not quote the read text is
    // returned unchanged.
    const std::string quotedRead = "'" + read + "'";
    const auto at = message.find(quotedRead);
    if (at == std::string::npos)
        return message;
    return message.substr(0, at) + "'" + typed + "'" + message.substr(at + quotedRead.size());
}

// Each read method returns a usable value even on failure and appends to problems instead of
// throwing. problems and clamped are public so readScheduleFields can take them once every field
// has been read.
class Reader {
public:
    explicit Reader(const QLocale& locale) : locale_(locale) {}

    // A text the locale cannot read was already refused inside read(), so 0 is returned without a
    // second message. Only parseMoney's own refusal is reported here, with the typed text put back
    // into its quote.
    pelmora::Money money(const std::string& text, ScheduleField field, int index = -1) {
        const LocaleReading reading = read(text, NumberKind::Amount, field, index);
        if (!reading.ok())
            return 0;
        try {
            return pelmora::parseMoney(reading.decimal);
        } catch (const pelmora::CalcError& error) {
            refuse(field, index, asTyped(error.what(), reading.decimal, text));
            return 0;
        }
    }

    // A rate, exactly as typed.
    pelmora::DecimalRate rate(const std::string& text, ScheduleField field, int index = -1) {
        // Same two-stage path as money(): a locale refusal from read(), then parseDecimalRate's
        // refusal, both leaving a default DecimalRate.
        const LocaleReading reading = read(text, NumberKind::Rate, field, index);
        if (!reading.ok())
            return {};
        try {
            return pelmora::parseDecimalRate(reading.decimal);
        } catch (const pelmora::CalcError& error) {
            refuse(field, index, asTyped(error.what(), reading.decimal, text));
            return {};
        }
    }

    // A date written YYYY-MM-DD and nothing else: a date is the same in every locale here,
    // as the loan date's field shows it.
    std::optional<std::chrono::year_month_day> date(const std::string& text, ScheduleField field,
                                                    int index = -1) {
        // The text goes to parseIsoDate as given, with no trimming here; the payments-made caller
        // trims before calling.
        try {
            return pelmora::parseIsoDate(text);
        } catch (const pelmora::CalcError& error) {
            refuse(field, index, error.what());
            return std::nullopt;
        }
    }

    // Where a rate change starts: a date when the text has a date's dashes (a payment
    // number has no sign), else a payment number.
    void rateChangeStart(const std::string& text, pelmora::RateChange& change, int index) {
        // Any dash sends the text to date parsing, so "-5" is refused with the date's message
        // rather than as a count.
        if (text.find('-') != std::string::npos) {
            change.fromDate = date(text, ScheduleField::RateChange, index);
            return;
        }
        // This probe reads without refusing, so a text that is neither form gets only the combined
        // message below. When it succeeds, count() reads the same text again, this time through
        // read().
        const LocaleReading reading =
            readLocaleNumber(QString::fromStdString(text), NumberKind::Count, locale_);
        if (!reading.ok()) {
            refuse(ScheduleField::RateChange, index,
                   "'" + trimmed(text) +
                       "' is neither a payment number nor a date: write it as 61 or 2032-01-31");
            return;
        }
        change.fromPayment = count(text, ScheduleField::RateChange, index);
    }

    // A count of payments or a payment number. One too large for an int reads as
    // INT_MAX, which the engine's range checks then refuse in their own words.
    int count(const std::string& text, ScheduleField field, int index = -1) {
        const LocaleReading reading = read(text, NumberKind::Count, field, index);
        if (!reading.ok())
            return 0;
        // Each character of the decimal form is taken as a digit. The value is capped at INT_MAX
        // after every step, so "99999999999" stops at 2147483647 and stays there, and the next
        // multiply fits in a long long before being capped again.
        long long value = 0;
        for (char c : reading.decimal)
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
        // A typed count of exactly 2147483647 is recorded too. The typed text is stored untrimmed.
        if (value == INT_MAX)
            clamped.push_back({field, index, text});
        return static_cast<int>(value);
    }

    // The counts read as INT_MAX, with the digits typed, so that the engine's messages
    // can name the number as the user typed it (99999999999, not 2147483647).
    struct Clamped {
        ScheduleField field;
        int index;
        std::string typed;
    };
    std::vector<Clamped> clamped;

    std::vector<pelmora::ScheduleProblem> problems;

private:
    // The locale's own problem text becomes the message, so a failed reading reaches callers
    // already refused.
    LocaleReading read(const std::string& text, NumberKind kind, ScheduleField field, int index) {
        LocaleReading reading = readLocaleNumber(QString::fromStdString(text), kind, locale_);
        if (!reading.ok())
            refuse(field, index, reading.problem.toStdString());
        return reading;
    }
    void refuse(ScheduleField field, int index, const std::string& message) {
        problems.push_back({field, index, message});
    }
    QLocale locale_;
};

bool blank(const std::string& text) {
    return trimmed(text).empty();
}

} // namespace

// Problems come out in the order the fields are read below. A list entry's index is its position
// among the kept rows, and the *Rows vectors map it back to the table.
ReadSchedule readScheduleFields(const ScheduleFieldTexts& texts, const QLocale& locale) {
    ReadSchedule read;
    Reader reader(locale);
    pelmora::ScheduleInputs& inputs = read.inputs;

    inputs.loan = reader.money(texts.loan, ScheduleField::Loan);
    inputs.paymentsPerYear = texts.paymentsPerYear;
    inputs.payments = reader.count(texts.payments, ScheduleField::Payments);
    inputs.annualRate = reader.rate(texts.rate, ScheduleField::Rate);
    // A blank payment leaves inputs.payment at whatever ScheduleInputs starts with.
    if (!blank(texts.payment))
        inputs.payment = reader.money(texts.payment, ScheduleField::Payment);
    inputs.loanDate = texts.loanDate;
    inputs.timing = texts.timing;
    if (!blank(texts.extraAmount))
        inputs.extra.amount = reader.money(texts.extraAmount, ScheduleField::ExtraAmount);
    if (!blank(texts.extraFrom))
        inputs.extra.from = reader.count(texts.extraFrom, ScheduleField::ExtraFrom);
    if (!blank(texts.extraTo))
        inputs.extra.to = reader.count(texts.extraTo, ScheduleField::ExtraTo);
    for (std::size_t row = 0; row < texts.lumps.size(); ++row) {
        const ScheduleFieldTexts::Lump& lump = texts.lumps[row];
        // A row is skipped only when both texts are blank. A half-filled row is read, so its blank
        // half goes through the reader like any other text.
        if (blank(lump.number) && blank(lump.amount))
            continue;
        // With table row 0 blank and row 1 filled, the entry gets index 0 and lumpRows becomes
        // {1}.
        const int index = static_cast<int>(inputs.lumps.size());
        // Braced initializers are evaluated left to right, so the number's problem is recorded
        // before the amount's.
        inputs.lumps.push_back({reader.count(lump.number, ScheduleField::Lump, index),
                                reader.money(lump.amount, ScheduleField::Lump, index)});
        read.lumpRows.push_back(static_cast<int>(row));
    }

    inputs.dayCount = texts.dayCount;
    if (!blank(texts.firstPayment))
        inputs.firstPayment = reader.date(texts.firstPayment, ScheduleField::FirstPayment);
    inputs.rounding = texts.rounding;
    inputs.oddInterest = texts.oddInterest;
    inputs.oddDays = texts.oddDays;
    if (!blank(texts.payoff))
        inputs.payoffDate = reader.date(texts.payoff, ScheduleField::Payoff);

    for (std::size_t row = 0; row < texts.rateChanges.size(); ++row) {
        const ScheduleFieldTexts::RateChange& typed = texts.rateChanges[row];
        if (blank(typed.from) && blank(typed.rate))
            continue;
        const int index = static_cast<int>(inputs.rateChanges.size());
        pelmora::RateChange change;
        // Sets either fromDate or fromPayment, by whether the text holds a dash.
        reader.rateChangeStart(typed.from, change, index);
        change.rate = reader.rate(typed.rate, ScheduleField::RateChange, index);
        inputs.rateChanges.push_back(change);
        read.rateChangeRows.push_back(static_cast<int>(row));
    }
    inputs.afterRateChange = texts.afterRateChange;
    inputs.compoundingPerYear = texts.compoundingPerYear;
    if (!blank(texts.interestOnly))
        inputs.interestOnly = reader.count(texts.interestOnly, ScheduleField::InterestOnly);
    inputs.extraEffect = texts.extraEffect;
    inputs.repayment = texts.repayment;

    for (std::size_t row = 0; row < texts.fees.size(); ++row) {
        if (blank(texts.fees[row]))
            continue;
        const int index = static_cast<int>(inputs.fees.size());
        inputs.fees.push_back(reader.money(texts.fees[row], ScheduleField::Fee, index));
        read.feeRows.push_back(static_cast<int>(row));
    }
    if (!blank(texts.financedFee))
        inputs.financedFee = reader.money(texts.financedFee, ScheduleField::FinancedFee);
    if (!blank(texts.periodicFee))
        inputs.periodicFee = reader.money(texts.periodicFee, ScheduleField::PeriodicFee);

    for (std::size_t row = 0; row < texts.paymentsMade.size(); ++row) {
        const ScheduleFieldTexts::Paid& paid = texts.paymentsMade[row];
        if (blank(paid.date) && blank(paid.amount))
            continue;
        const int index = static_cast<int>(inputs.paymentsMade.size());
        // A date that fails falls back to the loan date only to fill the entry. Its problem is
        // already recorded, so checkSchedule is skipped.
        const auto date = reader.date(trimmed(paid.date), ScheduleField::PaymentsMade, index);
        inputs.paymentsMade.push_back(
            {date.value_or(inputs.loanDate),
             reader.money(paid.amount, ScheduleField::PaymentsMade, index)});
        read.paidRows.push_back(static_cast<int>(row));
    }
    inputs.interestMethod = texts.interestMethod;
    inputs.afterPayments = texts.afterPayments;

    // Only the problems are moved; reader.clamped is still read below.
    read.problems = std::move(reader.problems);
    // The engine's checks run only when every text read, so none of its messages rests on a zero
    // put in for an unreadable text.
    if (read.problems.empty()) {
        read.problems = pelmora::checkSchedule(inputs);
        // For each clamped count matching a problem's field and index, the first "2147483647" in
        // that message becomes the typed digits, e.g. "99999999999".
        const std::string asRead = std::to_string(INT_MAX);
        for (pelmora::ScheduleProblem& problem : read.problems)
            for (const Reader::Clamped& count : reader.clamped)
                if (count.field == problem.field && count.index == problem.index)
                    if (const auto at = problem.message.find(asRead); at != std::string::npos)
                        problem.message.replace(at, asRead.size(), count.typed);
        // A fee is named by its amount; the user finds it by what they typed.
        for (pelmora::ScheduleProblem& problem : read.problems)
            if (problem.field == ScheduleField::Fee && problem.index >= 0 &&
                problem.index < static_cast<int>(read.feeRows.size())) {
                // The parsed fee is formatted the way the engine presumably quotes it; if that
                // string is found in the message, it is replaced by the quoted, trimmed typed
                // text. The index bounds check guards both feeRows and inputs.fees.
                const std::string shown = pelmora::formatMoney(inputs.fees[problem.index]);
                const std::string typed =
                    trimmed(texts.fees[static_cast<std::size_t>(read.feeRows[problem.index])]);
                if (const auto at = problem.message.find(shown); at != std::string::npos)
                    problem.message.replace(at, shown.size(), "'" + typed + "'");
            }
    }
    return read;
}
