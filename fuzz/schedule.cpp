// The amortization schedule from the texts a person types: pelmora-calc's --schedule
// options, or the schedule window's fields through its field reader, into the engine,
// with every input the schedule takes (rate changes, compounding, interest-only payments,
// what an extra does, the repayment, the day count, a first payment date, the rounding
// and the fees). Whatever is refused is refused with a message; whatever is computed must
// add up: every row's payment is its interest plus its principal, the balance (the loan
// and the financed fee at the start) falls by the principal and the extra, a row is
// negative amortization exactly when its principal is below zero, every row carries the
// periodic fee, the interest so far and the totals are the rows' sums, the loan ends at
// 0.00, and under the level payment alone (none given, no interest-only payments, no rate
// change, annuity repayment, interest by the period) the balance falls at every payment.
// The CSV and the JSON forms give the same rows, the CSV with the Days and Fee columns
// exactly when the JSON has days and a fee.
//
// The first byte picks the way in (bit 0). For the command line the rest is its
// arguments after --schedule, one per line. For the window, the first byte also gives the
// frequency (bits 1-4), the timing (bit 5), the decimal separator (bit 6) and the loan
// date (bit 7); a second byte the day count (bits 0-2), the rounding (bits 3-4), what a
// rate change does (bit 5), what an extra does (bit 6) and the repayment (bit 7); a third
// the compounding (0 as often as payments are made, else one of the frequencies a rate is
// compounded at). Then the fields, one per line: loan, payments, rate, payment, extra
// amount, extra from, extra to, first payment date, interest-only payments, financed fee,
// periodic fee; then lines of the lists, each by its first letter: "L" a one-off extra
// ("L24=5000"), "R" a rate change ("R61=7.25", "R2031-01-15=7"), "F" an upfront fee, and
// "@" one of the odd-period and payoff fields ("@odd-interest=closing", "@odd-days=365",
// "@payoff=2026-03-01").
//
// Payments made: on the command line a line "@paid=2026-03-01=1250.00" is one payment made
// (as the JSON key payments_made gives it; --payments reads a file from the disk and is
// left out), beside --interest-method and --after-payments. Their schedule keeps its own
// sums: each row's payment is its interest, its principal and what it paid of the unpaid
// interest; the rows gain a kind, and a kind's columns in the CSV.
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
    int days = -1; // -1: no days column
    Money payment = 0, fee = 0, interest = 0, principal = 0, extra = 0, balance = 0, soFar = 0;
    double rate = 0; // the annual rate in force: a number in JSON, its text in the CSV
    bool balloon = false;
    bool negativeAmortization = false;
    std::string kind; // with payments made: "paid", "missed" or "scheduled"
    Money unpaid = 0; // the interest carried unpaid after the row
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
        FUZZ_CHECK(!__builtin_mul_overflow(value, 10, &value) &&
                       !__builtin_add_overflow(value, text[i] - '0', &value),
                   "an amount beyond cents");
    }
    return negative ? -value : value;
}

// A sum of amounts that must stay in cents: the engine refuses what outgrows them.
Money plus(Money a, Money b) {
    Money sum = 0;
    FUZZ_CHECK(!__builtin_add_overflow(a, b, &sum), "a sum of the rows beyond cents");
    return sum;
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

// The CSV's header as the schedule must have it: the Fee column after the payment when a
// fee is paid, then the Days column after the date when the rows have days.
std::vector<std::string> csvHeader(bool fee, bool days, bool kinds) {
    if (kinds) {
        std::vector<std::string> titles = {"No.",
                                           "Date",
                                           "Days",
                                           "Kind",
                                           "Payment",
                                           "Interest",
                                           "Principal",
                                           "Extra",
                                           "Balance",
                                           "Unpaid interest",
                                           "Interest so far",
                                           "Rate",
                                           "Note"};
        if (fee)
            titles.insert(titles.begin() + 5, "Fee");
        return titles;
    }
    std::vector<std::string> titles(pelmora::kScheduleColumnTitles.begin(),
                                    pelmora::kScheduleColumnTitles.end());
    if (fee)
        titles.insert(titles.begin() + pelmora::kFeeColumn, pelmora::kFeeColumnTitle);
    if (days)
        titles.insert(titles.begin() + 2, pelmora::kScheduleDaysTitle);
    return titles;
}

std::vector<RowFigures> csvRows(const std::string& csv, bool fee, bool days, bool kinds) {
    const std::vector<std::string> header = csvHeader(fee, days, kinds);
    // Each title's place in this header.
    auto column = [&](std::string_view title) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == title)
                return i;
        FUZZ_CHECK(false, "a column missing from the header");
        return std::size_t{0};
    };
    const std::size_t number = column("No."), date = column("Date"), payment = column("Payment"),
                      interest = column("Interest"), principal = column("Principal"),
                      extra = column("Extra"), balance = column("Balance"),
                      soFar = column("Interest so far"), rate = column("Rate"),
                      note = column("Note");
    std::vector<RowFigures> rows;
    std::size_t start = 0;
    bool first = true;
    while (start < csv.size()) {
        const std::size_t end = csv.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos, "a CSV line without CRLF");
        const std::vector<std::string> cells =
            csvFields(std::string_view(csv).substr(start, end - start));
        start = end + 2;
        FUZZ_CHECK(cells.size() == header.size(), "a CSV row of another width than its header");
        if (first) {
            FUZZ_CHECK(cells == header, "another CSV header");
            first = false;
            continue;
        }
        RowFigures row;
        row.number = std::stoll(cells[number]);
        row.date = cells[date];
        if (days)
            row.days = std::stoi(cells[2]);
        row.payment = cents(cells[payment]);
        if (fee)
            row.fee = cents(cells[column("Fee")]);
        if (kinds) {
            row.kind = cells[column("Kind")];
            row.unpaid = cents(cells[column("Unpaid interest")]);
        }
        row.interest = cents(cells[interest]);
        row.principal = cents(cells[principal]);
        row.extra = cents(cells[extra]);
        row.balance = cents(cells[balance]);
        row.soFar = cents(cells[soFar]);
        // Read as JSON reads a number, so both forms' rates meet as the same double.
        row.rate = nlohmann::json::parse(cells[rate]).get<double>();
        FUZZ_CHECK(cells[note].empty() || cells[note] == "Balloon" ||
                       cells[note] == "Negative amortization" ||
                       (row.number == 0 && cells[note] == "Interest paid on the loan date"),
                   "an unknown note");
        row.balloon = cells[note] == "Balloon";
        row.negativeAmortization = cells[note] == "Negative amortization";
        rows.push_back(row);
    }
    FUZZ_CHECK(!first, "a CSV without its header");
    return rows;
}

std::vector<RowFigures> jsonRows(const nlohmann::json& json) {
    std::vector<RowFigures> rows;
    for (const nlohmann::json& row : json.at("rows")) {
        RowFigures figures;
        figures.number = row.at("number").get<long long>();
        figures.date = row.at("date").get<std::string>();
        if (row.contains("days"))
            figures.days = row.at("days").get<int>();
        figures.payment = cents(row.at("payment").get<std::string>());
        figures.fee = cents(row.at("fee").get<std::string>());
        figures.interest = cents(row.at("interest").get<std::string>());
        figures.principal = cents(row.at("principal").get<std::string>());
        figures.extra = cents(row.at("extra").get<std::string>());
        figures.balance = cents(row.at("balance").get<std::string>());
        figures.soFar = cents(row.at("interest_so_far").get<std::string>());
        figures.rate = row.at("rate").get<double>();
        figures.balloon = row.at("balloon").get<bool>();
        if (row.contains("kind")) {
            figures.kind = row.at("kind").get<std::string>();
            figures.unpaid = cents(row.at("unpaid_interest").get<std::string>());
        }
        // A balloon row's note says balloon: the CSV has one note per row.
        figures.negativeAmortization =
            row.at("negative_amortization").get<bool>() && !figures.balloon;
        rows.push_back(figures);
    }
    return rows;
}

Money jsonCents(const nlohmann::json& value) {
    return cents(value.get<std::string>());
}

// Whether the schedule runs on the level payment alone, so that its balance must fall at
// every payment: no payment given, no interest-only payments, no rate change, annuity
// repayment, and interest by the period (by the calendar a long period, an odd first one
// among them, may cost more than the level payment: negative amortization, checked
// below by its note).
bool onLevelPayment(const pelmora::ScheduleInputs& inputs) {
    return !inputs.payment && inputs.interestOnly == 0 && inputs.rateChanges.empty() &&
           inputs.repayment == pelmora::Repayment::Level && !pelmora::calendarInputsGiven(inputs) &&
           inputs.paymentsMade.empty();
}

// The properties every computed schedule keeps, read from its two machine forms.
void checkForms(const std::string& csv, const std::string& jsonText, bool levelPayment) {
    const nlohmann::json json = nlohmann::json::parse(jsonText);
    const std::vector<RowFigures> rows = jsonRows(json);
    FUZZ_CHECK(!rows.empty(), "a schedule without rows");
    bool fee = false;
    for (const RowFigures& row : rows)
        fee = fee || row.fee != 0;
    const bool days = rows.front().days >= 0;
    const bool kinds = !rows.front().kind.empty();
    FUZZ_CHECK(csvRows(csv, fee, days, kinds) == rows, "the CSV and the JSON give other rows");

    const nlohmann::json& inputs = json.at("inputs");
    const nlohmann::json& totals = json.at("totals");
    const Money periodicFee = jsonCents(inputs.at("periodic_fee"));
    const Money financedFee = jsonCents(inputs.at("financed_fee"));
    Money fees = financedFee;
    for (const nlohmann::json& upfront : inputs.at("fees"))
        fees = plus(fees, jsonCents(upfront));
    const bool oneRate = inputs.at("rate_changes").empty();
    const double annualRate = inputs.at("annual_rate").get<double>();

    Money balance = plus(jsonCents(inputs.at("loan")), financedFee);
    Money soFar = 0, paid = 0, extras = 0, unpaid = 0;
    long long missed = 0;
    // Interest paid on the loan date is a row 0 that repays nothing.
    const std::size_t closing = rows.front().number == 0 ? 1 : 0;
    if (closing != 0)
        FUZZ_CHECK(rows.front().principal == 0 && rows.front().extra == 0,
                   "the interest paid on the loan date repays principal");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowFigures& row = rows[i];
        FUZZ_CHECK(row.number == static_cast<long long>(i + 1 - closing),
                   "payment numbers out of step");
        // Payments made may fall on one day.
        FUZZ_CHECK(i == 0 || rows[i - 1].date < row.date || (kinds && rows[i - 1].date == row.date),
                   "payment dates that do not rise");
        FUZZ_CHECK(row.days == -1 || row.days >= 0, "a period of negative days");
        FUZZ_CHECK(kinds == !row.kind.empty(), "a row without a kind among rows with one");
        FUZZ_CHECK(!kinds || row.kind == "paid" || row.kind == "missed" || row.kind == "scheduled",
                   "an unknown kind");
        FUZZ_CHECK(row.kind != "missed" || (row.payment == 0 && row.fee == 0),
                   "a missed period that paid");
        FUZZ_CHECK(row.kind != "paid" || i == 0 || rows[i - 1].kind != "scheduled",
                   "a payment made after a scheduled one");
        missed += row.kind == "missed" ? 1 : 0;
        FUZZ_CHECK(row.unpaid >= 0, "negative unpaid interest");
        FUZZ_CHECK(row.payment == plus(plus(row.interest, row.principal), unpaid - row.unpaid),
                   "a payment that is not its interest plus its principal");
        unpaid = row.unpaid;
        FUZZ_CHECK(row.balance == balance - row.principal - row.extra,
                   "a balance that does not fall by the principal and the extra");
        FUZZ_CHECK(row.negativeAmortization == (row.principal < 0) || row.balloon,
                   "negative amortization not marked where the principal is below zero");
        // The interest paid on the loan date is no payment and carries no fee.
        // Payments made pay the fees due as far as they go.
        FUZZ_CHECK(kinds ? row.fee >= 0 : row.fee == (row.number > 0 ? periodicFee : 0),
                   "a payment without the periodic fee");
        FUZZ_CHECK(!oneRate || row.rate == annualRate, "a rate that changed without a change");
        if (levelPayment && row.number > 0)
            FUZZ_CHECK(row.balance < balance, "the balance grows or stands under a level payment");
        soFar = plus(soFar, row.interest);
        FUZZ_CHECK(row.soFar == soFar, "the interest so far is not the sum of the interest");
        FUZZ_CHECK(!row.balloon || i + 1 == rows.size(), "a balloon before the last row");
        paid = plus(paid, plus(row.payment, row.extra));
        extras = plus(extras, row.extra);
        fees = plus(fees, row.fee);
        balance = row.balance;
    }
    FUZZ_CHECK(balance == 0 && unpaid == 0, "the loan does not end at 0.00");
    FUZZ_CHECK(jsonCents(totals.at("total_paid")) == paid, "the total paid is not the rows' sum");
    FUZZ_CHECK(jsonCents(totals.at("total_interest")) == soFar,
               "the total interest is not the rows' sum");
    FUZZ_CHECK(jsonCents(totals.at("total_extra")) == extras,
               "the total extra is not the rows' sum");
    FUZZ_CHECK(totals.at("payments_made").get<long long>() ==
                   static_cast<long long>(rows.size() - closing) - missed,
               "the payments made are not the rows");
    FUZZ_CHECK(totals.at("payoff_date").get<std::string>() == rows.back().date,
               "the payoff date is not the last row's");
    // The fees paid are the contract's: with extras the contract has other rows.
    if (extras == 0)
        FUZZ_CHECK(jsonCents(totals.at("fees_paid")) == fees,
                   "the fees paid are not the upfront, financed and rows' fees");
    if (totals.contains("last_payment"))
        FUZZ_CHECK(jsonCents(totals.at("last_payment")) == rows.back().payment,
                   "the last payment is not the last row's");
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
    std::vector<std::pair<std::string, std::string>> paid;
    for (const std::string& text : texts) {
        if (text.rfind("@paid=", 0) == 0) {
            const std::string payment = text.substr(6);
            const auto equals = payment.find('=');
            paid.emplace_back(payment.substr(0, equals),
                              equals == std::string::npos ? "" : payment.substr(equals + 1));
            continue;
        }
        argv.push_back(text.c_str());
    }
    pelmora::cli::Options options;
    try {
        options = pelmora::cli::parseOptions(static_cast<int>(argv.size()), argv.data());
    } catch (const pelmora::cli::UsageError&) {
        return;
    }
    // A loan file is read from the disk: the loan-file harness takes its bytes instead.
    if (options.help || options.version || options.json || !options.schedule.requested ||
        options.schedule.file || options.schedule.texts.paymentsFile)
        return;
    options.schedule.texts.paymentsMade = paid;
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
    std::string forms[2], notices[2];
    int statuses[2];
    const pelmora::cli::ScheduleFormat formats[] = {pelmora::cli::ScheduleFormat::csv,
                                                    pelmora::cli::ScheduleFormat::json};
    for (int i = 0; i < 2; ++i) {
        options.schedule.format = formats[i];
        std::ostringstream out, err;
        statuses[i] = pelmora::cli::runScheduleCommand(options.calculation, options.schedule,
                                                       separator, out, err);
        forms[i] = statuses[i] == 0 ? out.str() : err.str();
        notices[i] = statuses[i] == 0 ? err.str() : std::string();
        FUZZ_CHECK(statuses[i] == 0 ? !out.str().empty() : !err.str().empty() && out.str().empty(),
                   "a schedule both written and refused, or refused without a message");
    }
    FUZZ_CHECK(statuses[0] == statuses[1], "the CSV and the JSON forms disagree on the inputs");
    if (statuses[0] != 0) {
        FUZZ_CHECK(forms[0] == forms[1], "the two forms refuse with other messages");
        return;
    }
    FUZZ_CHECK(inputs.has_value(), "a schedule written from inputs that do not read");
    // A written schedule's only words on standard error are the calendar's notice.
    FUZZ_CHECK(notices[0] == notices[1], "the two forms give other notices");
    FUZZ_CHECK(notices[0].empty() == !pelmora::calendarNotice(*inputs).has_value(),
               "a notice without the calendar's reason, or none where it has one");
    checkForms(forms[0], forms[1], onLevelPayment(*inputs));
}

// The schedule window's fields through its reader.
void throughTheWindowFields(std::uint8_t control, std::uint8_t terms, std::uint8_t compounding,
                            const std::vector<std::string>& texts) {
    using namespace std::chrono;
    constexpr int kFrequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    const year_month_day kDates[] = {2026y / January / 31, 2024y / February / 29};
    constexpr pelmora::DayCount kDayCounts[] = {
        pelmora::DayCount::Periodic, pelmora::DayCount::Thirty360, pelmora::DayCount::Actual365,
        pelmora::DayCount::Actual360, pelmora::DayCount::ActualActual};
    constexpr pelmora::RoundingRule kRoundings[] = {
        pelmora::RoundingRule::HalfAway, pelmora::RoundingRule::HalfEven,
        pelmora::RoundingRule::Down, pelmora::RoundingRule::Up};
    constexpr std::size_t kCompoundings = std::size(pelmora::kCompoundingFrequencies);

    ScheduleFieldTexts fields;
    fields.paymentsPerYear = kFrequencies[((control >> 1) & 0xF) % 9];
    fields.timing = (control & 0x20) ? pelmora::PaymentTiming::Begin : pelmora::PaymentTiming::End;
    // The window reads as the user's locale writes numbers: one with a full stop and one
    // with a comma for a decimal separator (Qt's own locale data, no system locale needed).
    const QLocale locale = (control & 0x40) ? QLocale(QLocale::German, QLocale::Germany)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
    fields.loanDate = kDates[control >> 7];
    fields.dayCount = kDayCounts[(terms & 0x7) % 5];
    fields.rounding = kRoundings[(terms >> 3) & 0x3];
    fields.afterRateChange =
        (terms & 0x20) ? pelmora::AfterRateChange::Term : pelmora::AfterRateChange::Payment;
    fields.extraEffect =
        (terms & 0x40) ? pelmora::ExtraEffect::Payment : pelmora::ExtraEffect::Term;
    fields.repayment =
        (terms & 0x80) ? pelmora::Repayment::EqualPrincipal : pelmora::Repayment::Level;
    const std::size_t compoundingIndex = compounding % (kCompoundings + 1);
    fields.compoundingPerYear =
        compoundingIndex == 0 ? 0 : pelmora::kCompoundingFrequencies[compoundingIndex - 1];

    auto text = [&](std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    fields.loan = text(0);
    fields.payments = text(1);
    fields.rate = text(2);
    fields.payment = text(3);
    fields.extraAmount = text(4);
    fields.extraFrom = text(5);
    fields.extraTo = text(6);
    fields.firstPayment = text(7);
    fields.interestOnly = text(8);
    fields.financedFee = text(9);
    fields.periodicFee = text(10);
    for (std::size_t i = 11; i < texts.size(); ++i) {
        const std::string& line = texts[i];
        if (line.empty())
            continue;
        const std::string rest = line.substr(1);
        const std::size_t equals = rest.find('=');
        const std::string before = rest.substr(0, equals);
        const std::string after = equals == std::string::npos ? "" : rest.substr(equals + 1);
        if (line[0] == 'L')
            fields.lumps.push_back({before, after});
        else if (line[0] == 'R')
            fields.rateChanges.push_back({before, after});
        else if (line[0] == 'F')
            fields.fees.push_back(rest);
        else if (line[0] == '@' && before == "odd-interest")
            fields.oddInterest =
                pelmora::parseOddInterest(after).value_or(pelmora::OddInterest::Level);
        else if (line[0] == '@' && before == "odd-days")
            fields.oddDays = pelmora::parseOddDays(after).value_or(pelmora::OddDays::Period);
        else if (line[0] == '@' && before == "payoff")
            fields.payoff = after;
    }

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
    std::string json;
    try {
        json = pelmora::cli::scheduleJson(read.inputs, schedule);
    } catch (const pelmora::ScheduleError& error) {
        // The cost of credit is refused when an amount outgrows cents, as on the command
        // line.
        FUZZ_CHECK(*error.what() != '\0', "a refusal without a message");
        return;
    }
    checkForms(pelmora::scheduleCsv(schedule), json, onLevelPayment(read.inputs));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        if (size < 3)
            return 0;
        throughTheWindowFields(data[0], data[1], data[2], lines(data + 3, size - 3));
    } else {
        throughTheCommandLine(lines(data + 1, size - 1));
    }
    return 0;
}
