#include "Schedule/ScheduleFields.h"

#include "core/CalcError.h"
#include "core/DecimalRate.h"
#include "core/ScheduleMoney.h"

#include <cctype>
#include <climits>

using pelmora::ScheduleField;

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A full stop or a comma stands for the decimal separator, whichever the user's is.
std::string withSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.' || c == ',')
            c = separator;
    return text;
}

// A message quotes the text as the user typed it ('1,000.50'), not as it was read with
// the separators put in place ('1.000.50').
std::string asTyped(const std::string& message, const std::string& read, const std::string& typed) {
    const std::string quotedRead = "'" + read + "'";
    const auto at = message.find(quotedRead);
    if (at == std::string::npos)
        return message;
    return message.substr(0, at) + "'" + typed + "'" + message.substr(at + quotedRead.size());
}

class Reader {
public:
    explicit Reader(char separator) : separator_(separator) {}

    pelmora::Money money(const std::string& text, ScheduleField field, int index = -1) {
        const std::string read = withSeparator(text, separator_);
        try {
            return pelmora::parseMoney(read, separator_);
        } catch (const pelmora::CalcError& error) {
            refuse(field, index, asTyped(error.what(), read, text));
            return 0;
        }
    }

    // A rate, exactly as typed (the exponent form included).
    pelmora::DecimalRate rate(const std::string& text, ScheduleField field) {
        const std::string read = withSeparator(text, separator_);
        try {
            return pelmora::parseDecimalRate(read, separator_);
        } catch (const pelmora::CalcError& error) {
            refuse(field, -1, asTyped(error.what(), read, text));
            return {};
        }
    }

    // A count of payments or a payment number: digits only. One too large for an int
    // reads as INT_MAX, which the engine's range checks then refuse in their own words.
    int count(const std::string& text, ScheduleField field, int index = -1) {
        const std::string digits = trimmed(text);
        bool ok = !digits.empty();
        long long value = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                ok = false;
                break;
            }
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
        }
        if (!ok) {
            refuse(field, index, "'" + text + "' is not a whole number");
            return 0;
        }
        return static_cast<int>(value);
    }

    std::vector<pelmora::ScheduleProblem> problems;

private:
    void refuse(ScheduleField field, int index, const std::string& message) {
        problems.push_back({field, index, message});
    }
    char separator_;
};

bool blank(const std::string& text) {
    return trimmed(text).empty();
}

} // namespace

ReadSchedule readScheduleFields(const ScheduleFieldTexts& texts, char separator) {
    ReadSchedule read;
    Reader reader(separator);
    pelmora::ScheduleInputs& inputs = read.inputs;

    inputs.loan = reader.money(texts.loan, ScheduleField::Loan);
    inputs.paymentsPerYear = texts.paymentsPerYear;
    inputs.payments = reader.count(texts.payments, ScheduleField::Payments);
    inputs.annualRate = reader.rate(texts.rate, ScheduleField::Rate);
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
        if (blank(lump.number) && blank(lump.amount))
            continue;
        const int index = static_cast<int>(inputs.lumps.size());
        inputs.lumps.push_back({reader.count(lump.number, ScheduleField::Lump, index),
                                reader.money(lump.amount, ScheduleField::Lump, index)});
        read.lumpRows.push_back(static_cast<int>(row));
    }

    read.problems = std::move(reader.problems);
    if (read.problems.empty())
        read.problems = pelmora::checkSchedule(inputs);
    return read;
}
