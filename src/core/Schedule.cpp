#include "Schedule.h"

#include "DigitText.h"
#include "Frequencies.h"
#include "MoneySums.h"
#include "PaymentsReplay.h"
#include "Payoff.h"
#include "ScheduleTerms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pelmora {

using namespace std::chrono;

namespace {

// ---- Dates -------------------------------------------------------------------------

bool isKnownDayCount(DayCount convention) {
    switch (convention) {
    case DayCount::Periodic:
    case DayCount::Thirty360:
    case DayCount::Actual365:
    case DayCount::Actual360:
    case DayCount::ActualActual:
        return true;
    }
    return false;
}

bool isKnownFrequency(int paymentsPerYear) {
    for (const auto& item : kFrequencyItems)
        if (std::atoi(item.frek) == paymentsPerYear)
            return true;
    return false;
}

// The loan date's day in the month `months` months later, clamped to that month's end.
// In whole numbers: chrono's month arithmetic and its last day of a month cost as much as
// the interest of a row, and every row asks for its date.
year_month_day addMonthsClamped(year_month_day start, int months) {
    const long long index =
        static_cast<long long>(int(start.year())) * 12 + (unsigned(start.month()) - 1) + months;
    const long long y = index >= 0 ? index / 12 : (index - 11) / 12; // rounded down
    const auto m = static_cast<unsigned>(index - y * 12) + 1;
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    const unsigned last = m == 2 && leap ? 29 : kDays[m - 1];
    return year_month_day{year{static_cast<int>(y)}, month{m},
                          day{std::min(unsigned(start.day()), last)}};
}

constexpr int kLastYear = 9999;

// Whether the date `periods` periods after start stays within the years up to 9999;
// checked without forming the date, whose year could leave the calendar's range.
bool stepStaysInRange(year_month_day start, int paymentsPerYear, int periods) {
    const long long startMonth =
        static_cast<long long>(int(start.year())) * 12 + unsigned(start.month()) - 1;
    const long long lastMonth = static_cast<long long>(kLastYear) * 12 + 11;
    if (const int months = monthsPerPeriod(paymentsPerYear))
        return startMonth + static_cast<long long>(months) * periods <= lastMonth;
    if (paymentsPerYear == 24) // half a month a period, then at most 15 days: one more month
        return startMonth + periods / 2 + 1 <= lastMonth ||
               stepDate(start, paymentsPerYear, periods).year() <= year{kLastYear};
    // Day steps of at most 14 days: at most 1.4 million days (about 3,800 years) for the
    // most payments a schedule holds, well inside the calendar's range.
    return stepDate(start, paymentsPerYear, periods).year() <= year{kLastYear};
}

// ---- The schedule ------------------------------------------------------------------

// The interest terms of an annual rate: its period rate at the schedule's compounding.
// The calendar's part of the interest terms: the day count, and under Periodic the share
// of the period rate that an odd first period costs.
InterestTerms withCalendar(InterestTerms terms, const ScheduleInputs& in) {
    terms.dayCount = in.dayCount;
    if (in.firstPayment && in.dayCount == DayCount::Periodic) {
        terms.oddPeriodEnd = in.firstPayment;
        terms.oddPeriodShare = oddPeriodShare(in.loanDate, *in.firstPayment, in.paymentsPerYear);
        terms.oddDayCount = oddDaysCount(in.oddDays);
    }
    return terms;
}

InterestTerms termsFor(const ScheduleInputs& in, DecimalRate annual) {
    // An unknown compounding is refused by the checks; until then it reads as none. A day
    // count charges the annual rate by the dates, so compounding does not apply: the
    // level payment is then the plain loan's.
    const bool known =
        std::find(std::begin(kCompoundingFrequencies), std::end(kCompoundingFrequencies),
                  in.compoundingPerYear) != std::end(kCompoundingFrequencies);
    const int compounding =
        known && in.dayCount == DayCount::Periodic ? in.compoundingPerYear : in.paymentsPerYear;
    InterestTerms terms;
    terms.annualRate = annual;
    terms.periodRate = compoundedPeriodRate(annual, compounding, in.paymentsPerYear);
    terms.rounding = in.rounding;
    return withCalendar(terms, in);
}

struct RateStep {
    int payment; // the first payment it charges
    InterestTerms terms;
};

struct Plan {
    const ScheduleInputs& inputs;
    InterestTerms terms;         // the loan's own rate
    std::vector<RateStep> steps; // the rate changes, by payment
    Money payment;               // the regular payment: given, or the level payment
    bool paymentIsLevel;         // computed (a level payment must reduce the balance)
    std::optional<Money> raisedFrom;
    bool balloonPossible; // the payment is below the level payment
    // Unequal periods under OddInterest::Level: the level payments repay the balance over
    // the schedule's own periods.
    std::shared_ptr<const CalendarAnnuity> annuity;
};

// What a run found besides its rows.
struct RunResult {
    Money regularPayment = 0; // the first regular payment after any interest-only ones
    std::optional<Money> raisedFrom;
    int firstNegativeAmortization = 0;
    Money lastRegularPayment = 0;
};

Money recurringExtraAt(const RecurringExtra& extra, int number, int payments) {
    if (extra.amount <= 0 || number < extra.from)
        return 0;
    const int to = extra.to == 0 ? payments : extra.to;
    return number <= to ? extra.amount : 0;
}

struct Level {
    Money payment = 0;
    std::optional<Money> raisedFrom; // the rounded annuity payment, when it was raised
};

// The level payment that repays `balance` over `payments` payments at the terms, one
// period apart (with `begin` the first one is due at once and bears no interest).
// A level payment must reduce the balance in every period but the last: the rounded
// annuity payment can fall short of that (at a high rate and many payments it can be
// below, or equal to, the interest of the first interest-bearing period), and then the
// smallest cent above it that does is used. The interest is largest in that first period
// and falls with the balance, so beating it there is enough; and whether a payment beats
// it is monotone in the payment, so the smallest such cent is found by bisection.
Level levelFor(Money balance, const InterestTerms& terms, int payments, bool begin) {
    const auto annuity = annuityPayment(balance, terms.periodRate, payments, begin, terms.rounding);
    if (!annuity)
        throw ScheduleError(ScheduleField::Schedule, -1,
                            "The payment that repays this loan is too large to hold in cents");
    Level level{*annuity, std::nullopt};
    if (payments <= 1 || terms.periodRate.isZero())
        return level;
    const auto reduces = [&](Money payment) {
        const Money owed = begin ? balance - std::min(payment, balance) : balance;
        return payment > interestOn(owed, terms.periodRate, terms.rounding);
    };
    // Clearly above the largest interest (by more than a cent and a millionth): no need to
    // compute that interest exactly, which a recast after every payment would do each time.
    if (static_cast<double>(level.payment) >
        static_cast<double>(balance) * terms.periodRate.toDouble() * (1 + 1e-6) + 2)
        return level;
    if (reduces(level.payment))
        return level;
    Money low = level.payment; // does not reduce the balance
    Money high = addMoney(interestOn(balance, terms.periodRate, terms.rounding), 1); // does
    while (high - low > 1) {
        const Money middle = low + (high - low) / 2;
        (reduces(middle) ? high : low) = middle;
    }
    level.raisedFrom = level.payment;
    level.payment = high;
    return level;
}

// The schedule's own periods, for the level payment over unequal periods.
std::shared_ptr<const CalendarAnnuity> annuityOver(const ScheduleInputs& in) {
    std::vector<year_month_day> dates;
    dates.reserve(static_cast<std::size_t>(in.payments));
    for (int number = 1; number <= in.payments; ++number)
        dates.push_back(schedulePaymentDate(in, number));
    return std::make_shared<const CalendarAnnuity>(in.loanDate, std::move(dates),
                                                   in.timing == PaymentTiming::Begin);
}

Level calendarLevel(const CalendarAnnuity& annuity, Money balance, const InterestTerms& terms,
                    int from) {
    const auto payment = annuity.payment(balance, terms, from);
    if (!payment)
        throw ScheduleError(ScheduleField::Schedule, -1,
                            "The payment that repays this loan is too large to hold in cents");
    return Level{*payment, std::nullopt};
}

[[noreturn]] void neverRepaid(const std::string& why) {
    throw ScheduleError(ScheduleField::AfterRateChange, -1,
                        "With the payment kept after a rate change, the loan is never repaid: " +
                            why);
}

// Runs the payments and hands each row to `take`. With withExtras false the extras are
// left out (the comparison schedule, of which only the balances are kept: a second vector
// of full rows would double the memory a long schedule touches), and so are the recasts
// they would cause.
template <typename TakeRow> RunResult runPayments(const Plan& plan, bool withExtras, TakeRow take) {
    const ScheduleInputs& in = plan.inputs;
    const int payments = in.payments;
    const bool begin = in.timing == PaymentTiming::Begin;
    const bool equalPrincipal = in.repayment == Repayment::EqualPrincipal;
    const int interestOnly = in.interestOnly;
    const bool recasts = withExtras && in.extraEffect == ExtraEffect::Payment;
    std::vector<Money> lumpAt;
    if (withExtras && !in.lumps.empty()) {
        lumpAt.assign(static_cast<std::size_t>(payments) + 1, 0);
        for (const LumpSum& lump : in.lumps)
            lumpAt[lump.paymentNumber] = addMoney(lumpAt[lump.paymentNumber], lump.amount);
    }

    int lastExtraAt = 0; // the last payment that carries an extra
    if (withExtras) {
        if (in.extra.amount > 0)
            lastExtraAt = in.extra.to == 0 ? payments : in.extra.to;
        for (const LumpSum& lump : in.lumps)
            lastExtraAt = std::max(lastExtraAt, lump.paymentNumber);
    }

    RunResult result;
    result.raisedFrom = plan.raisedFrom;
    Money payment = plan.payment;
    bool paymentIsLevel = plan.paymentIsLevel;
    // Equal principal: loan / n in whole cents, rounded down; the last payment takes the rest.
    Money part = in.loan / payments;
    const InterestTerms* terms = &plan.terms;
    std::size_t nextStep = 0;
    // Once a change has applied under AfterRateChange::Term, payment n no longer has to
    // clear the balance: the loan runs until a payment covers what is owed.
    bool runsOn = false;

    const auto relevel = [&](Money balance, const InterestTerms& at, int left) {
        Level level = plan.annuity ? calendarLevel(*plan.annuity, balance, at, payments - left + 1)
                                   : levelFor(balance, at, left, false);
        if (level.raisedFrom && !result.raisedFrom)
            result.raisedFrom = level.raisedFrom;
        paymentIsLevel = true;
        return level.payment;
    };

    // The comparison run keeps only the balances and the interest, which the dates change
    // only by a day count or a first payment date: without those its rows carry the loan
    // date, which spares a good part of what a row costs.
    const bool dated = withExtras || calendarInputsGiven(in);

    Money balance = in.loan;
    Money interestSoFar = 0;
    year_month_day periodStart = in.loanDate;
    try {
        for (int number = 1; balance > 0; ++number) {
            if (number > kMaxSchedulePayments)
                neverRepaid("it would take more than " + std::to_string(kMaxSchedulePayments) +
                            " payments");
            if (number > payments &&
                !(in.firstPayment
                      ? stepStaysInRange(*in.firstPayment, in.paymentsPerYear, number - 1)
                      : stepStaysInRange(in.loanDate, in.paymentsPerYear,
                                         begin ? number - 1 : number)))
                neverRepaid("the payments would run past 9999-12-31");

            // The rate changes that apply from this payment; the regular payment follows the
            // rule. While interest-only payments last, and at the first payment after them,
            // the level payment computed then already takes the rate in force.
            bool changed = false;
            while (nextStep < plan.steps.size() && plan.steps[nextStep].payment == number) {
                terms = &plan.steps[nextStep].terms;
                ++nextStep;
                changed = true;
            }
            if (interestOnly > 0 && number == interestOnly + 1) {
                if (equalPrincipal)
                    part = balance / (payments - interestOnly);
                else
                    payment = relevel(balance, *terms, payments - interestOnly);
            } else if (changed && !equalPrincipal && number > interestOnly + 1) {
                if (in.afterRateChange == AfterRateChange::Payment)
                    payment = relevel(balance, *terms, payments - number + 1);
                else
                    runsOn = true;
            }

            ScheduleRow row;
            row.number = number;
            row.date = dated ? schedulePaymentDate(in, number) : in.loanDate;
            if (dated)
                row.days = static_cast<int>(periodDays(in.dayCount, periodStart, row.date));
            row.rate = terms->annualRate;
            // With beginning timing the first payment falls on the loan date: no interest yet.
            row.interest =
                (begin && number == 1) ? 0 : periodInterest(balance, *terms, periodStart, row.date);
            periodStart = row.date;
            const Money due = addMoney(balance, row.interest);
            const bool clears = number >= payments && !runsOn;
            bool regular = true; // a regular payment, not one that clears the balance
            if (number <= interestOnly) {
                row.payment = row.interest; // principal 0.00
            } else if (equalPrincipal) {
                row.principal = clears || balance <= part ? balance : part;
                row.payment = addMoney(row.principal, row.interest);
                regular = row.principal != balance;
            } else if (clears || payment >= due) {
                // The last payment, or one that covers all that is owed: the balance plus its
                // interest, which leaves exactly 0.00.
                row.payment = due;
                row.principal = balance;
                row.isBalloon = number == payments && plan.balloonPossible && due > payment;
                regular = false;
            } else {
                row.payment = payment;
                row.principal = payment - row.interest;
                if (row.principal < 0) {
                    row.isNegativeAmortization = true;
                    if (result.firstNegativeAmortization == 0)
                        result.firstNegativeAmortization = number;
                }
                // A level payment reduces the balance in every period but the last: levelFor
                // makes it beat the largest interest it will meet at its rate. By the
                // calendar a long period (a 31-day month, an odd first period) can cost more
                // than the level payment of a long loan: that row is negative amortization.
                if (paymentIsLevel && !runsOn && row.principal <= 0 && !calendarInputsGiven(in))
                    throw ScheduleError(ScheduleField::Schedule, -1,
                                        "Internal error: the level payment does not reduce the "
                                        "balance at payment " +
                                            std::to_string(number));
            }
            if (result.regularPayment == 0 && number > interestOnly)
                result.regularPayment = equalPrincipal ? row.payment : payment;
            balance = addMoney(balance, -row.principal);

            if (withExtras && regular && balance > 0 && number <= payments) {
                Money wanted = recurringExtraAt(in.extra, number, payments);
                if (!lumpAt.empty())
                    wanted = addMoney(wanted, lumpAt[number]);
                row.extra = std::min(wanted, balance); // never more than is still owed
                balance -= row.extra;
                // A recast: the payments left repay the rest, at the rate of the next payment.
                if (recasts && row.extra > 0 && balance > 0 && number < payments &&
                    number > interestOnly) {
                    const InterestTerms& next =
                        nextStep < plan.steps.size() && plan.steps[nextStep].payment == number + 1
                            ? plan.steps[nextStep].terms
                            : *terms;
                    if (equalPrincipal)
                        part = balance / (payments - number);
                    else
                        payment = relevel(balance, next, payments - number);
                }
            }
            // Once the last change has applied and no extra is to come, the rate stays: a
            // payment that does not reduce the balance then never will.
            if (runsOn && nextStep == plan.steps.size() && number >= lastExtraAt && balance > 0 &&
                row.principal + row.extra <= 0)
                neverRepaid("the payment " + formatMoney(payment) +
                            " does not cover the interest " + formatMoney(row.interest) +
                            " at the rate of " + formatDecimalRate(row.rate) + " %");

            row.balance = balance;
            row.fee = in.periodicFee; // every scheduled payment carries it, the last one too
            interestSoFar = addMoney(interestSoFar, row.interest);
            row.interestSoFar = interestSoFar;
            take(row);
        }
    } catch (const ScheduleError& error) {
        // A kept payment below the interest lets the balance grow until it leaves the cents.
        if (runsOn && error.field() == ScheduleField::Schedule)
            neverRepaid("the balance grows beyond what cents can hold");
        throw;
    }
    result.lastRegularPayment = equalPrincipal ? part : payment;
    return result;
}

void addYearsAndTotals(Schedule& schedule, const Plan& plan, const RunResult& run) {
    ScheduleTotals& totals = schedule.totals;
    totals.regularPayment = run.regularPayment;
    totals.paymentsScheduled = plan.inputs.payments;
    totals.paymentsMade = static_cast<int>(schedule.rows.size());
    if (!schedule.rows.empty() && schedule.rows.front().number == 0)
        --totals.paymentsMade; // the interest paid on the loan date is no payment
    totals.levelPaymentRaisedFrom = run.raisedFrom;
    totals.firstNegativeAmortization = run.firstNegativeAmortization;
    if (plan.inputs.extraEffect == ExtraEffect::Payment)
        totals.lastRegularPayment = run.lastRegularPayment;
    for (const ScheduleRow& row : schedule.rows) {
        const Money paid = addMoney(row.payment, row.extra);
        totals.totalPaid = addMoney(totals.totalPaid, paid);
        totals.totalExtra = addMoney(totals.totalExtra, row.extra);

        const int rowYear = int(row.date.year());
        if (schedule.years.empty() || schedule.years.back().year != rowYear) {
            ScheduleYear next;
            next.year = rowYear;
            schedule.years.push_back(next);
        }
        ScheduleYear& year = schedule.years.back();
        if (row.number > 0)
            ++year.paymentCount;
        year.paid = addMoney(year.paid, paid);
        year.interest = addMoney(year.interest, row.interest);
        year.principal = addMoney(year.principal, row.principal);
        year.extra = addMoney(year.extra, row.extra);
        year.balance = row.balance;
    }
    const ScheduleRow& last = schedule.rows.back();
    totals.totalInterest = last.interestSoFar;
    totals.payoffDate = last.date;
    totals.balloon = last.isBalloon ? last.payment : 0;
    totals.lastPayment = last.payment;
}

bool hasAnyExtra(const ScheduleInputs& in) {
    return in.extra.amount > 0 || !in.lumps.empty();
}

std::string paymentText(int number) {
    return std::to_string(number);
}

// The period whose interest on `balance` is the largest (the first such), by the calendar.
struct LongestPeriod {
    int number = 0;
    year_month_day start, end;
    Money interest = -1;
};

LongestPeriod longestPeriod(const ScheduleInputs& in, const InterestTerms& terms, Money balance) {
    LongestPeriod longest;
    year_month_day start = in.loanDate;
    for (int number = 1; number <= in.payments; ++number) {
        const year_month_day end = schedulePaymentDate(in, number);
        // With beginning timing payment 1 falls on the loan date, before any interest.
        if (!(in.timing == PaymentTiming::Begin && number == 1)) {
            const Money interest = periodInterest(balance, terms, start, end);
            if (interest > longest.interest)
                longest = LongestPeriod{number, start, end, interest};
        }
        start = end;
    }
    return longest;
}

// The plan of valid inputs (the checks before it have passed): the rates in force and the
// regular payment.
Plan planOf(const ScheduleInputs& in) {
    Plan plan{in, termsFor(in, in.annualRate), {}, 0, false, std::nullopt, false, nullptr};
    for (const ResolvedRateChange& change : resolveRateChanges(in))
        plan.steps.push_back({change.payment, termsFor(in, change.rate)});
    if (levelsOverCalendar(in))
        plan.annuity = annuityOver(in);
    const Level level = plan.annuity ? calendarLevel(*plan.annuity, in.loan, plan.terms, 1)
                                     : levelFor(in.loan, plan.terms, in.payments,
                                                in.timing == PaymentTiming::Begin);
    plan.payment = in.payment.value_or(level.payment);
    plan.paymentIsLevel = !in.payment && in.repayment == Repayment::Level;
    if (plan.paymentIsLevel && in.interestOnly == 0)
        plan.raisedFrom = level.raisedFrom;
    // A last payment larger than the others is a balloon only when the payment is below
    // the level payment: at the level payment (or above) the last row merely takes up the
    // rounding of the payment and of every interest to the cent, which can be a dollar or
    // two on a long loan but is no shortfall of the payment.
    plan.balloonPossible = plan.payment < level.payment;
    return plan;
}

} // namespace

// ---- Public functions --------------------------------------------------------------

bool calendarInputsGiven(const ScheduleInputs& inputs) {
    return inputs.dayCount != DayCount::Periodic || inputs.firstPayment.has_value();
}

std::optional<std::string> calendarNotice(const ScheduleInputs& inputs) {
    if (inputs.dayCount == DayCount::Periodic || inputs.compoundingPerYear == 0 ||
        inputs.compoundingPerYear == inputs.paymentsPerYear)
        return std::nullopt;
    return std::string("The day count ") + dayCountName(inputs.dayCount) +
           " charges the annual rate by the days, so the compounding " +
           std::to_string(inputs.compoundingPerYear) + " times a year does not apply";
}

PeriodRate schedulePeriodRate(const ScheduleInputs& inputs) {
    return termsFor(inputs, inputs.annualRate).periodRate;
}

InterestTerms scheduleInterestTerms(const ScheduleInputs& inputs, DecimalRate annual) {
    return termsFor(inputs, annual);
}

// The calendar of the payments, always counted from the loan date itself:
//   1, 2, 4 and 12 a year: 12, 6, 3 and 1 calendar months a period, on the loan date's
//   day, clamped to the end of a shorter month (a 31st gives Feb 28 or 29, Mar 31, Apr 30);
//   24 a year: that day (clamped) and 15 days after it, in every month;
//   26 and 52 a year: 14 and 7 days a period;
//   365 and 360 a year: one calendar day a period (360 is the rate's day count, not a
//   calendar of 360 days).
int monthsPerPeriod(int paymentsPerYear) {
    switch (paymentsPerYear) {
    case 1:
        return 12;
    case 2:
        return 6;
    case 4:
        return 3;
    case 12:
        return 1;
    default:
        return 0;
    }
}

year_month_day stepDate(year_month_day start, int paymentsPerYear, int periods) {
    if (const int months = monthsPerPeriod(paymentsPerYear))
        return addMonthsClamped(start, months * periods);
    switch (paymentsPerYear) {
    case 24: {
        // Twice a month: on the loan date's day (clamped) and 15 days after it.
        const year_month_day onDay = addMonthsClamped(start, periods / 2);
        if (periods % 2 == 0)
            return onDay;
        return year_month_day{sys_days{onDay} + days{15}};
    }
    case 26:
        return year_month_day{sys_days{start} + days{14LL * periods}};
    case 52:
        return year_month_day{sys_days{start} + days{7LL * periods}};
    default: // 365 and 360 a year: one calendar day apart
        return year_month_day{sys_days{start} + days{periods}};
    }
}

year_month_day paymentDate(year_month_day loanDate, int paymentsPerYear, PaymentTiming timing,
                           int number) {
    return stepDate(loanDate, paymentsPerYear,
                    timing == PaymentTiming::Begin ? number - 1 : number);
}

year_month_day schedulePaymentDate(const ScheduleInputs& inputs, int number) {
    if (inputs.firstPayment)
        return stepDate(*inputs.firstPayment, inputs.paymentsPerYear, number - 1);
    return paymentDate(inputs.loanDate, inputs.paymentsPerYear, inputs.timing, number);
}

// The loan's own checks; checkSchedule adds the fees'.
static std::vector<ScheduleProblem> checkLoanInputs(const ScheduleInputs& in) {
    std::vector<ScheduleProblem> problems;
    const auto refuse = [&](ScheduleField field, std::string message, int index = -1) {
        problems.push_back(ScheduleProblem{field, index, std::move(message)});
    };

    const bool loanOk = in.loan > 0;
    if (!loanOk)
        refuse(ScheduleField::Loan, "The loan must be more than 0.00");
    bool rateOk = false;
    if (in.annualRate.isNegative())
        refuse(ScheduleField::Rate, "The rate must not be negative");
    else if (in.annualRate.decimals < 0 || in.annualRate.decimals > kMaxRateDecimals)
        refuse(ScheduleField::Rate,
               "The rate has more than " + std::to_string(kMaxRateDecimals) + " decimals");
    else
        rateOk = true;
    const bool frequencyOk = isKnownFrequency(in.paymentsPerYear);
    if (!frequencyOk)
        refuse(ScheduleField::PaymentsPerYear,
               "There is no frequency of " + std::to_string(in.paymentsPerYear) +
                   " payments a year (365, 360, 52, 26, 24, 12, 4, 2 or 1)");
    bool paymentsOk = false;
    if (in.payments < 1)
        refuse(ScheduleField::Payments, "The number of payments must be at least 1");
    else if (in.payments > kMaxSchedulePayments)
        refuse(ScheduleField::Payments,
               "A schedule holds at most " + std::to_string(kMaxSchedulePayments) + " payments");
    else
        paymentsOk = true;
    const bool paymentGiven = in.payment.has_value();
    bool paymentOk = !paymentGiven || *in.payment > 0;
    if (!paymentOk)
        refuse(ScheduleField::Payment, "The payment must be more than 0.00");

    bool loanDateOk = false;
    if (!in.loanDate.ok())
        refuse(ScheduleField::LoanDate, "The loan date does not exist");
    else if (in.loanDate.year() < year{1} || in.loanDate.year() > year{kLastYear})
        refuse(ScheduleField::LoanDate, "The loan date must fall in the years 1 to 9999");
    else
        loanDateOk = true;

    if (in.timing != PaymentTiming::End && in.timing != PaymentTiming::Begin)
        refuse(ScheduleField::Timing, "The timing must be end or begin");

    if (!isKnownDayCount(in.dayCount))
        refuse(ScheduleField::DayCount, "The day count must be periodic, 30/360, actual/365, "
                                        "actual/360 or actual/actual");
    bool firstPaymentOk = !in.firstPayment;
    if (in.firstPayment) {
        const year_month_day first = *in.firstPayment;
        if (in.timing == PaymentTiming::Begin)
            refuse(ScheduleField::FirstPayment,
                   "A first payment date does not go with payments at the beginning of the "
                   "period: the first payment then falls on the loan date");
        else if (!first.ok() || first.year() < year{1} || first.year() > year{kLastYear})
            refuse(ScheduleField::FirstPayment, "The first payment date does not exist");
        else if (loanDateOk && frequencyOk) {
            if (auto problem = firstPaymentProblem(in.loanDate, first, in.paymentsPerYear))
                refuse(ScheduleField::FirstPayment, std::move(*problem));
            else
                firstPaymentOk = true;
        }
    }

    // A date is refused only for what is wrong with it alone. Sound dates that the payments
    // run past the calendar's end are the number of payments' problem: the first payment
    // date is tied to the loan date, and the loan date is valid in itself.
    bool datesOk = false;
    if (loanDateOk && firstPaymentOk && frequencyOk && paymentsOk) {
        const bool fits =
            in.firstPayment
                ? stepStaysInRange(*in.firstPayment, in.paymentsPerYear, in.payments - 1)
                : stepStaysInRange(in.loanDate, in.paymentsPerYear,
                                   in.timing == PaymentTiming::Begin ? in.payments - 1
                                                                     : in.payments);
        if (fits)
            datesOk = true;
        else
            refuse(ScheduleField::Payments, "The last payment would fall after 9999-12-31");
    }

    if (in.oddInterest != OddInterest::Level && in.oddInterest != OddInterest::First &&
        in.oddInterest != OddInterest::Closing && in.oddInterest != OddInterest::Last)
        refuse(ScheduleField::OddInterest,
               "The odd interest must be level, first, closing or last");
    else if (firstPaymentOk)
        if (auto problem = oddInterestProblem(in))
            refuse(ScheduleField::OddInterest, std::move(*problem));
    if (in.oddDays != OddDays::Period && in.oddDays != OddDays::Days365 &&
        in.oddDays != OddDays::Days360)
        refuse(ScheduleField::OddDays, "The odd days must be period, 365 or 360");
    if (auto problem = payoffDateProblem(in))
        refuse(ScheduleField::Payoff, std::move(*problem));

    const std::string last = paymentsOk ? paymentText(in.payments) : std::string();
    if (in.extra.amount < 0) {
        refuse(ScheduleField::ExtraAmount, "The extra payment must not be negative");
    } else if (in.extra.amount > 0) {
        if (in.extra.from < 1)
            refuse(ScheduleField::ExtraFrom, "The extra payments must start at payment 1 or later");
        else if (paymentsOk && in.extra.from > in.payments)
            refuse(ScheduleField::ExtraFrom, "The extra payments start at payment " +
                                                 paymentText(in.extra.from) +
                                                 ", after the last payment " + last);
        if (in.extra.to < 0)
            refuse(ScheduleField::ExtraTo, "The extra payments must end at a payment number of 1 "
                                           "or more (or 0 for the last payment)");
        else if (in.extra.to != 0 && in.extra.to < in.extra.from)
            refuse(ScheduleField::ExtraTo,
                   "The extra payments end at payment " + paymentText(in.extra.to) +
                       ", before they start at payment " + paymentText(in.extra.from));
        else if (paymentsOk && in.extra.to > in.payments)
            refuse(ScheduleField::ExtraTo, "The extra payments end at payment " +
                                               paymentText(in.extra.to) +
                                               ", after the last payment " + last);
    }
    for (std::size_t i = 0; i < in.lumps.size(); ++i) {
        const LumpSum& lump = in.lumps[i];
        const int index = static_cast<int>(i);
        if (lump.paymentNumber < 1)
            refuse(ScheduleField::Lump, "A one-off extra must be at payment 1 or later", index);
        else if (paymentsOk && lump.paymentNumber > in.payments)
            refuse(ScheduleField::Lump,
                   "The one-off extra at payment " + paymentText(lump.paymentNumber) +
                       " is after the last payment " + last,
                   index);
        else if (lump.amount < 0)
            refuse(ScheduleField::Lump,
                   "The one-off extra at payment " + paymentText(lump.paymentNumber) +
                       " must not be negative",
                   index);
    }

    // A rate change given by date needs every payment's date: the loan date's, or the
    // first payment date's when one is given.
    checkLoanTerms(in, datesOk, problems);

    // The payment must cover the first period's interest, or the balance would never
    // fall. Checked only when the figures it needs are sound.
    if (loanOk && rateOk && frequencyOk && paymentsOk && paymentGiven && paymentOk) {
        try {
            const PeriodRate rate = schedulePeriodRate(in);
            const bool begin = in.timing == PaymentTiming::Begin;
            // With beginning timing the first payment, made on the loan date, comes before
            // the first interest; a single payment then has no interest at all.
            if (!begin || in.payments > 1) {
                const Money owed = begin ? in.loan - std::min(*in.payment, in.loan) : in.loan;
                if (!calendarInputsGiven(in)) {
                    const Money interest = interestOn(owed, rate, in.rounding);
                    if (*in.payment < interest)
                        refuse(ScheduleField::Payment,
                               "The payment " + formatMoney(*in.payment) +
                                   " does not cover the first period's interest " +
                                   formatMoney(interest) + ": the loan would never be paid off");
                } else if (datesOk && isKnownDayCount(in.dayCount)) {
                    // By the calendar the periods differ: the longest one's interest on the
                    // whole balance bounds every period's, so covering it keeps every
                    // principal part at 0 or more.
                    const LongestPeriod longest =
                        longestPeriod(in, termsFor(in, in.annualRate), owed);
                    if (*in.payment < longest.interest)
                        refuse(ScheduleField::Payment,
                               "The payment " + formatMoney(*in.payment) +
                                   " does not cover the interest " + formatMoney(longest.interest) +
                                   " of the longest period, " + "payment " +
                                   paymentText(longest.number) + "'s from " +
                                   formatIsoDate(longest.start) + " to " +
                                   formatIsoDate(longest.end) +
                                   ": the loan would never be paid off");
                }
            }
        } catch (const ScheduleError&) {
            refuse(ScheduleField::Rate,
                   "The rate is too large: the interest would not fit in cents");
        } catch (const CalcError& error) {
            refuse(ScheduleField::Rate, error.what());
        }
    }

    // A level payment that rounds to 0.00 (a loan of a few cents over more payments) is
    // refused as a given 0.00 is; so is an equal-principal part of 0.00.
    if (loanOk && rateOk && frequencyOk && paymentsOk && !paymentGiven) {
        if (in.repayment == Repayment::EqualPrincipal) {
            if (in.loan / in.payments == 0)
                refuse(ScheduleField::Payment, "The payment must be more than 0.00: the loan " +
                                                   formatMoney(in.loan) +
                                                   " is less than a cent for each of " +
                                                   paymentText(in.payments) + " payments");
        } else {
            const auto level = annuityPayment(in.loan, schedulePeriodRate(in), in.payments,
                                              in.timing == PaymentTiming::Begin, in.rounding);
            if (level && *level == 0)
                refuse(ScheduleField::Payment,
                       "The payment must be more than 0.00: the level payment of this loan "
                       "rounds to 0.00");
        }
    }
    return problems;
}

// ---- Fees --------------------------------------------------------------------------

// What the payments repay: the loan and the financed fee, owed from the loan date on.
// The financed fee moves into the loan (a fee that does not fit stays, for checkSchedule
// to refuse).
static ScheduleInputs owedInputs(const ScheduleInputs& in) {
    ScheduleInputs owed = in;
    Money sum = 0;
    if (in.financedFee > 0 && !__builtin_add_overflow(in.loan, in.financedFee, &sum)) {
        owed.loan = sum;
        owed.financedFee = 0;
    }
    return owed;
}

// Upfront, financed and periodic fees together.
static Money feesPaid(const ScheduleInputs& in, const std::vector<ScheduleRow>& rows) {
    Money fees = in.financedFee;
    for (const Money fee : in.fees)
        fees = addMoney(fees, fee);
    for (const ScheduleRow& row : rows)
        fees = addMoney(fees, row.fee);
    return fees;
}

static void addFeeProblems(const ScheduleInputs& in, std::vector<ScheduleProblem>& problems) {
    for (std::size_t i = 0; i < in.fees.size(); ++i)
        if (in.fees[i] < 0)
            problems.push_back({ScheduleField::Fee, static_cast<int>(i),
                                "The fee " + formatMoney(in.fees[i]) + " must not be negative"});
    Money sum = 0;
    if (in.financedFee < 0)
        problems.push_back(
            {ScheduleField::FinancedFee, -1, "The financed fee must not be negative"});
    else if (__builtin_add_overflow(in.loan, in.financedFee, &sum))
        problems.push_back({ScheduleField::FinancedFee, -1,
                            "The loan and the financed fee are too large to hold in cents"});
    if (in.periodicFee < 0)
        problems.push_back(
            {ScheduleField::PeriodicFee, -1, "The periodic fee must not be negative"});
}

std::vector<ScheduleProblem> checkSchedule(const ScheduleInputs& in) {
    // The loan's checks see what is owed, so the payment must cover the first interest on
    // the financed fee too.
    std::vector<ScheduleProblem> problems = checkLoanInputs(in.loan > 0 ? owedInputs(in) : in);
    addFeeProblems(in, problems);
    checkPaymentsMade(in, problems);
    return problems;
}

Money levelPayment(const ScheduleInputs& inputs) {
    ScheduleInputs plain = owedInputs(inputs);
    plain.payment.reset();
    plain.extra = RecurringExtra{};
    plain.lumps.clear();
    plain.rateChanges.clear();
    plain.interestOnly = 0;
    plain.repayment = Repayment::Level;
    plain.paymentsMade.clear();
    // A level payment of 0.00 is the answer here; only a schedule refuses it.
    for (const ScheduleProblem& problem : checkSchedule(plain))
        if (problem.field != ScheduleField::Payment)
            throw ScheduleError(problem);
    ScheduleInputs regular;
    if (oddStartOf(plain, regular))
        plain = regular;
    const InterestTerms terms = termsFor(plain, plain.annualRate);
    if (levelsOverCalendar(plain))
        return calendarLevel(*annuityOver(plain), plain.loan, terms, 1).payment;
    return levelFor(plain.loan, terms, plain.payments, plain.timing == PaymentTiming::Begin)
        .payment;
}

Schedule computeSchedule(const ScheduleInputs& given) {
    const std::vector<ScheduleProblem> problems = checkSchedule(given);
    if (!problems.empty())
        throw ScheduleError(problems.front());
    if (!given.paymentsMade.empty())
        return replayPaymentsMade(given);
    // An odd first period paid apart (on the loan date, or with the first payment): the
    // regular schedule from one period before the first payment date, its rows changed.
    ScheduleInputs regular;
    const std::optional<OddStart> odd = oddStartOf(given, regular);
    const ScheduleInputs inputs = owedInputs(odd ? regular : given);

    const Plan plan = planOf(inputs);
    Schedule schedule;
    schedule.periodRate = plan.terms.periodRate.toDouble();
    for (const RateStep& step : plan.steps) {
        schedule.rateChangePayments.push_back(step.payment);
        schedule.rateVaries =
            schedule.rateVaries || !sameRate(step.terms.annualRate, inputs.annualRate);
    }
    schedule.showsDays = calendarInputsGiven(inputs);
    schedule.rows.reserve(static_cast<std::size_t>(inputs.payments) + 1);
    if (odd && odd->closingRow) {
        schedule.rows.push_back(closingRow(*odd, inputs.loan, inputs.loanDate));
        schedule.rows.back().rate = inputs.annualRate;
    }
    const RunResult run = runPayments(plan, true, [&](ScheduleRow row) {
        if (odd)
            applyOddStart(*odd, row);
        schedule.rows.push_back(row);
    });
    addYearsAndTotals(schedule, plan, run);
    schedule.totals.feesPaid = feesPaid(given, schedule.rows);

    if (hasAnyExtra(inputs)) {
        ScheduleTotals& totals = schedule.totals;
        std::vector<Money>& balances = schedule.balancesWithoutExtras;
        balances.reserve(static_cast<std::size_t>(inputs.payments) + 1);
        if (odd && odd->closingRow)
            balances.push_back(inputs.loan);
        runPayments(plan, false, [&](ScheduleRow row) {
            if (odd)
                applyOddStart(*odd, row);
            balances.push_back(row.balance);
            totals.interestWithoutExtras = row.interestSoFar;
        });
        totals.hasExtras = true;
        totals.paymentsWithoutExtras =
            static_cast<int>(balances.size()) - (odd && odd->closingRow ? 1 : 0);
        totals.interestSaved = totals.interestWithoutExtras - totals.totalInterest;
        totals.paymentsSaved = totals.paymentsWithoutExtras - totals.paymentsMade;
    }
    return schedule;
}

char* writeIsoDate(char* at, year_month_day date) {
    const int y = int(date.year());
    const unsigned m = unsigned(date.month()), d = unsigned(date.day());
    if (y < 0 || y > 9999 || m > 99 || d > 99) {
        // Beyond four digits (a schedule running past 9999) as printf writes it.
        const int length = std::snprintf(at, kMaxDateChars, "%04d-%02u-%02u", y, m, d);
        return at + length;
    }
    at = writeTwoDigits(at, static_cast<unsigned>(y / 100));
    at = writeTwoDigits(at, static_cast<unsigned>(y % 100));
    *at++ = '-';
    at = writeTwoDigits(at, m);
    *at++ = '-';
    return writeTwoDigits(at, d);
}

std::string formatIsoDate(year_month_day date) {
    char text[kMaxDateChars];
    return std::string(text, writeIsoDate(text, date));
}

year_month_day parseIsoDate(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    const auto digitsAt = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        throw CalcError("'" + std::string(text) + "' is not a date of the form YYYY-MM-DD");
    const int y = digitsAt(0, 4), m = digitsAt(5, 2), d = digitsAt(8, 2);
    if (y < 0 || m < 0 || d < 0)
        throw CalcError("'" + std::string(text) + "' is not a date of the form YYYY-MM-DD");
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (y < 1 || !date.ok())
        throw CalcError("'" + std::string(text) + "' is not a date that exists");
    return date;
}

const char* timingName(PaymentTiming timing) {
    return timing == PaymentTiming::Begin ? "begin" : "end";
}

} // namespace pelmora
