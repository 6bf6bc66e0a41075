// The amortization schedule from the texts a person types: pelmora-calc's --schedule
// options, or the schedule window's fields through its field reader, into the engine.
// Whatever is refused is refused with a message; whatever is computed must add up:
// every row's payment is its interest plus its principal, the balance falls by the
// principal and the extra, the interest so far and the totals are the rows' sums, the
// loan ends at 0.00, and under the level payment (none given, no interest-only payments,
// no rate change, annuity repayment) the balance falls at every payment: it never grows
// or stands still. The CSV and the JSON forms give the same rows.
//
// The first byte picks the way in (bit 0) and, for the window, the frequency (bits 1-4),
// the timing (bit 5), the decimal separator (bit 6) and the loan date (bit 7); the rest
// is texts, one per line: command-line arguments after --schedule, or the window's
// fields (loan, payments, rate, payment, extra amount, extra from, extra to, then pairs
// of one-off number and amount; a line beginning with "@" sets a calendar field instead).
#include "FuzzCheck.h"

#include "Options.h"
#include "Schedule/ScheduleFields.h"
#include "ScheduleCommand.h"

#include "core/LoanFields.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pelmora::Money;

// A row as its texts say it, in cents.
struct RowFigures {
    long long number = 0;
    std::string date;
    Money payment = 0, interest = 0, principal = 0, extra = 0, balance = 0, soFar = 0;
    bool balloon = false;
    bool operator==(const RowFigures&) const = default;
};

// "-1234.56" in cents; the machine form of both files (a full stop, no grouping).
Money cents(std::string_view text) {
    FUZZ_CHECK(text.size() >= 4 && text[text.size() - 3] == '.', "an amount not in cents form");
    const bool negative = text.front() == '-';
    Money value = 0;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (i == text.size() - 3)
            continue;
        FUZZ_CHECK(text[i] >= '0' && text[i] <= '9', "an amount with a stray character");
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::vector<std::string> csvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<RowFigures> csvRows(const std::string& csv) {
    std::vector<RowFigures> rows;
    std::size_t start = 0;
    bool header = true;
    while (start < csv.size()) {
        const std::size_t end = csv.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos, "a CSV line without CRLF");
        const std::vector<std::string> cells =
            csvFields(std::string_view(csv).substr(start, end - start));
        start = end + 2;
        FUZZ_CHECK(cells.size() == pelmora::kScheduleColumnTitles.size(),
                   "a CSV row of another width");
        if (header) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                FUZZ_CHECK(cells[i] == pelmora::kScheduleColumnTitles[i], "another CSV header");
            header = false;
            continue;
        }
        RowFigures row;
        row.number = std::stoll(cells[0]);
        row.date = cells[1];
        row.payment = cents(cells[2]);
        row.interest = cents(cells[3]);
        row.principal = cents(cells[4]);
        row.extra = cents(cells[5]);
        row.balance = cents(cells[6]);
        row.soFar = cents(cells[7]);
        const std::string& note = cells[pelmora::kScheduleNoteColumn];
        FUZZ_CHECK(note.empty() || note == "Balloon" || note == "Negative amortization",
                   "an unknown note");
        row.balloon = note == "Balloon";
        rows.push_back(row);
    }
    FUZZ_CHECK(!header, "a CSV without its header");
    return rows;
}

std::vector<RowFigures> jsonRows(const nlohmann::json& json) {
    std::vector<RowFigures> rows;
    for (const nlohmann::json& row : json.at("rows"))
        rows.push_back(
            {row.at("number").get<long long>(), row.at("date").get<std::string>(),
             cents(row.at("payment").get<std::string>()),
             cents(row.at("interest").get<std::string>()),
             cents(row.at("principal").get<std::string>()),
             cents(row.at("extra").get<std::string>()), cents(row.at("balance").get<std::string>()),
             cents(row.at("interest_so_far").get<std::string>()), row.at("balloon").get<bool>()});
    return rows;
}

Money jsonCents(const nlohmann::json& value) {
    return cents(value.get<std::string>());
}

// Whether the schedule runs on the level payment alone, so that its balance must fall at
// every payment: no payment given, no interest-only payments, no rate change, annuity
// repayment.
bool onLevelPayment(const pelmora::ScheduleInputs& inputs) {
    return !inputs.payment && inputs.interestOnly == 0 && inputs.rateChanges.empty() &&
           inputs.repayment == pelmora::Repayment::Level;
}

// The properties every computed schedule keeps, read from its two machine forms.
void checkForms(const std::string& csv, const std::string& jsonText, bool levelPayment) {
    const nlohmann::json json = nlohmann::json::parse(jsonText);
    const std::vector<RowFigures> rows = jsonRows(json);
    FUZZ_CHECK(csvRows(csv) == rows, "the CSV and the JSON give other rows");
    FUZZ_CHECK(!rows.empty(), "a schedule without rows");

    const nlohmann::json& inputs = json.at("inputs");
    const nlohmann::json& totals = json.at("totals");
    Money balance = jsonCents(inputs.at("loan"));
    Money soFar = 0, paid = 0, extras = 0;
    // Interest paid on the loan date is a row 0 that repays nothing.
    const std::size_t closing = rows.front().number == 0 ? 1 : 0;
    if (closing != 0)
        FUZZ_CHECK(rows.front().principal == 0 && rows.front().extra == 0,
                   "the interest paid on the loan date repays principal");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowFigures& row = rows[i];
        FUZZ_CHECK(row.number == static_cast<long long>(i + 1 - closing),
                   "payment numbers out of step");
        FUZZ_CHECK(row.payment == row.interest + row.principal,
                   "a payment that is not its interest plus its principal");
        FUZZ_CHECK(row.balance == balance - row.principal - row.extra,
                   "a balance that does not fall by the principal and the extra");
        if (levelPayment && row.number > 0)
            FUZZ_CHECK(row.balance < balance, "the balance grows or stands under a level payment");
        soFar += row.interest;
        FUZZ_CHECK(row.soFar == soFar, "the interest so far is not the sum of the interest");
        FUZZ_CHECK(!row.balloon || i + 1 == rows.size(), "a balloon before the last row");
        paid += row.payment + row.extra;
        extras += row.extra;
        balance = row.balance;
    }
    FUZZ_CHECK(balance == 0, "the loan does not end at 0.00");
    FUZZ_CHECK(jsonCents(totals.at("total_paid")) == paid, "the total paid is not the rows' sum");
    FUZZ_CHECK(jsonCents(totals.at("total_interest")) == soFar,
               "the total interest is not the rows' sum");
    FUZZ_CHECK(jsonCents(totals.at("total_extra")) == extras,
               "the total extra is not the rows' sum");
    FUZZ_CHECK(totals.at("payments_made").get<long long>() ==
                   static_cast<long long>(rows.size() - closing),
               "the payments made are not the rows");
}

std::vector<std::string> lines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    return texts;
}

// pelmora-calc --schedule with the texts as its arguments, in its CSV and JSON forms.
void throughTheCommandLine(const std::vector<std::string>& texts) {
    std::vector<const char*> argv{"pelmora-calc", "--schedule"};
    for (const std::string& text : texts)
        argv.push_back(text.c_str());
    pelmora::cli::Options options;
    try {
        options = pelmora::cli::parseOptions(static_cast<int>(argv.size()), argv.data());
    } catch (const pelmora::cli::UsageError&) {
        return;
    }
    if (options.help || options.version || options.json || !options.schedule.requested)
        return;
    const char separator = options.decimalSeparator.value_or('.');
    // The engine's inputs as the command reads them, from the window's start values
    // where an option is not given.
    const pelmora::LoanFields start;
    const pelmora::cli::CalculationOptions& calculation = options.calculation;
    const pelmora::cli::ScheduleFieldTexts fields{
        calculation.loan.value_or(start.loan), calculation.periods.value_or(start.per),
        calculation.rate.value_or(start.rat), calculation.payment.value_or(start.pmt),
        calculation.frequency->frek};
    std::optional<pelmora::ScheduleInputs> inputs;
    try {
        inputs = pelmora::cli::scheduleInputsFrom(fields, options.schedule.texts, separator);
    } catch (const pelmora::CalcError&) {
    }
    std::string forms[2];
    int statuses[2];
    const pelmora::cli::ScheduleFormat formats[] = {pelmora::cli::ScheduleFormat::csv,
                                                    pelmora::cli::ScheduleFormat::json};
    for (int i = 0; i < 2; ++i) {
        options.schedule.format = formats[i];
        std::ostringstream out, err;
        statuses[i] = pelmora::cli::runScheduleCommand(options.calculation, options.schedule,
                                                       separator, out, err);
        forms[i] = statuses[i] == 0 ? out.str() : err.str();
        FUZZ_CHECK(statuses[i] == 0 ? err.str().empty() : !err.str().empty() && out.str().empty(),
                   "a schedule both written and refused, or refused without a message");
    }
    FUZZ_CHECK(statuses[0] == statuses[1], "the CSV and the JSON forms disagree on the inputs");
    if (statuses[0] != 0) {
        FUZZ_CHECK(forms[0] == forms[1], "the two forms refuse with other messages");
        return;
    }
    FUZZ_CHECK(inputs.has_value(), "a schedule written from inputs that do not read");
    checkForms(forms[0], forms[1], onLevelPayment(*inputs));
}

// The schedule window's fields through its reader.
void throughTheWindowFields(std::uint8_t control, const std::vector<std::string>& texts) {
    using namespace std::chrono;
    constexpr int kFrequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    const year_month_day kDates[] = {2026y / January / 31, 2024y / February / 29};
    ScheduleFieldTexts fields;
    fields.paymentsPerYear = kFrequencies[((control >> 1) & 0xF) % 9];
    fields.timing = (control & 0x20) ? pelmora::PaymentTiming::Begin : pelmora::PaymentTiming::End;
    // The window reads as the user's locale writes numbers: one with a full stop and one
    // with a comma for a decimal separator (Qt's own locale data, no system locale needed).
    const QLocale locale = (control & 0x40) ? QLocale(QLocale::German, QLocale::Germany)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
    fields.loanDate = kDates[control >> 7];
    auto text = [&](std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    fields.loan = text(0);
    fields.payments = text(1);
    fields.rate = text(2);
    fields.payment = text(3);
    fields.extraAmount = text(4);
    fields.extraFrom = text(5);
    fields.extraTo = text(6);
    // Lines that begin with "@" set the calendar page's odd-period and payoff fields
    // ("@odd-interest=closing", "@odd-days=365", "@payoff=2026-03-01", "@first=2026-03-15",
    // "@day-count=actual/365"); the others after the extras are one-off extras in pairs.
    std::vector<std::string> lumpTexts;
    for (std::size_t i = 7; i < texts.size(); ++i) {
        const std::string& line = texts[i];
        const auto value = [&](std::string_view key) -> std::optional<std::string> {
            if (line.size() > key.size() + 1 && line.compare(1, key.size(), key) == 0 &&
                line[key.size() + 1] == '=')
                return line.substr(key.size() + 2);
            return std::nullopt;
        };
        if (line.empty() || line[0] != '@') {
            lumpTexts.push_back(line);
        } else if (auto rule = value("odd-interest")) {
            fields.oddInterest =
                pelmora::parseOddInterest(*rule).value_or(pelmora::OddInterest::Level);
        } else if (auto days = value("odd-days")) {
            fields.oddDays = pelmora::parseOddDays(*days).value_or(pelmora::OddDays::Period);
        } else if (auto payoff = value("payoff")) {
            fields.payoff = *payoff;
        } else if (auto first = value("first")) {
            fields.firstPayment = *first;
        } else if (auto count = value("day-count")) {
            fields.dayCount = pelmora::parseDayCount(*count).value_or(pelmora::DayCount::Periodic);
        }
    }
    for (std::size_t i = 0; i < lumpTexts.size(); i += 2)
        fields.lumps.push_back(
            {lumpTexts[i], i + 1 < lumpTexts.size() ? lumpTexts[i + 1] : std::string()});

    const ReadSchedule read = readScheduleFields(fields, locale);
    if (!read.problems.empty()) {
        for (const pelmora::ScheduleProblem& problem : read.problems)
            FUZZ_CHECK(!problem.message.empty(), "a problem without a message");
        return;
    }
    pelmora::Schedule schedule;
    try {
        schedule = pelmora::computeSchedule(read.inputs);
    } catch (const pelmora::ScheduleError& error) {
        FUZZ_CHECK(*error.what() != '\0', "a refusal without a message");
        return;
    }
    const bool closingRow = schedule.rows.front().number == 0;
    FUZZ_CHECK(schedule.totals.paymentsMade ==
                   static_cast<int>(schedule.rows.size()) - (closingRow ? 1 : 0),
               "the payments made are not the rows");
    checkForms(pelmora::scheduleCsv(schedule), pelmora::cli::scheduleJson(read.inputs, schedule),
               onLevelPayment(read.inputs));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::vector<std::string> texts = lines(data + 1, size - 1);
    if (data[0] & 1)
        throughTheWindowFields(data[0], texts);
    else
        throughTheCommandLine(texts);
    return 0;
}
