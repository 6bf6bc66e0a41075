#pragma once

#include "CalcError.h"
#include "DayCount.h"
#include "DecimalRate.h"
#include "OddPeriod.h"
#include "PaymentsMade.h"
#include "Rounding.h"
#include "ScheduleInterest.h"
#include "ScheduleMoney.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The amortization schedule: where every payment of a loan goes, when the loan is paid
// off and what extra payments save. Amounts are whole cents (Money). Each period's
// interest is the balance times the period rate (the annual rate as typed / 100 / the
// payments per year, an exact decimal fraction), computed exactly and rounded to the cent
// by the rounding rule (halves away from zero unless told otherwise); the last payment is
// the balance plus its interest, so the balance ends at exactly 0.00.
//
// Inputs come as numbers, not texts: a window or the command line parses its texts
// (parseMoney, parseIsoDate) and reports its own conversion errors.

enum class PaymentTiming {
    End,   // payment n falls n periods after the loan date, after the period's interest
    Begin, // payment n falls n - 1 periods after: the first on the loan date, before interest
};

// An extra amount paid with every payment from payment `from` to payment `to`
// (both included; `to` 0 means to the end). An amount of 0 means no recurring extra.
struct RecurringExtra {
    Money amount = 0;
    int from = 1;
    int to = 0;
};

// A one-off extra amount paid with payment `paymentNumber`.
struct LumpSum {
    int paymentNumber = 0;
    Money amount = 0;
};

// A change of the annual rate: from payment `fromPayment` (2 or more), or, when
// `fromDate` is given, from the first payment whose date is on or after it. The new rate
// charges the interest of that payment's period and of every later one.
struct RateChange {
    int fromPayment = 0; // used when fromDate is none
    std::optional<std::chrono::year_month_day> fromDate;
    DecimalRate rate;
};

// What a rate change does to the regular payment.
enum class AfterRateChange {
    Payment, // recomputed: the payment that repays the balance over the payments left
    Term,    // kept: the loan runs until a payment covers what is owed
};

// What an extra payment does.
enum class ExtraEffect {
    Term,    // the payment stays; the loan ends earlier
    Payment, // the payment is recomputed over the payments left (a recast); the end stays
};

enum class Repayment {
    Level,          // equal payments of interest and principal (an annuity)
    EqualPrincipal, // the same principal every period, plus that period's interest
};

struct ScheduleInputs {
    Money loan = 0;
    DecimalRate annualRate;   // as typed, exactly: {65, 1} for 6.5 %
    int paymentsPerYear = 12; // one of 365, 360, 52, 26, 24, 12, 4, 2, 1
    int payments = 0;         // the number of payments
    // The regular payment; none means the level payment that repays the loan in
    // `payments` payments (levelPayment).
    std::optional<Money> payment;
    std::chrono::year_month_day loanDate{std::chrono::year{2000}, std::chrono::January,
                                         std::chrono::day{1}};
    PaymentTiming timing = PaymentTiming::End;
    RecurringExtra extra;
    std::vector<LumpSum> lumps; // any order; several at one payment add up
    // Interest by the calendar (DayCount.h). A day count other than Periodic charges each
    // period balance x annual rate x the period's year fraction instead of the period
    // rate. A first payment date moves every payment: payment k falls k - 1 periods after
    // it, and the first period, from the loan date, is odd (shorter or longer).
    DayCount dayCount = DayCount::Periodic;
    std::optional<std::chrono::year_month_day> firstPayment;
    // How each period's interest and the level payment are rounded to the cent.
    RoundingRule rounding = RoundingRule::HalfAway;
    // How the regular payment meets unequal periods and an odd first period, and how the
    // odd period's days are counted under Periodic (OddPeriod.h).
    OddInterest oddInterest = OddInterest::Level;
    OddDays oddDays = OddDays::Period;
    // The date a payoff amount is quoted for (Payoff.h); none: no quote. Not used by the
    // schedule itself.
    std::optional<std::chrono::year_month_day> payoffDate;

    // Loan terms beyond the textbook loan; the defaults give the plain schedule.
    std::vector<RateChange> rateChanges; // any order
    AfterRateChange afterRateChange = AfterRateChange::Payment;
    int compoundingPerYear = 0; // 0: the payment frequency; else one of kCompoundingFrequencies
    int interestOnly = 0;       // payments 1 to this one pay the interest only
    ExtraEffect extraEffect = ExtraEffect::Term;
    Repayment repayment = Repayment::Level;
    // Fees, none of them interest. Upfront fees are paid by the borrower on the loan date
    // (several add up); the financed fee is added to the balance on the loan date, so the
    // level payment repays it with the loan; the periodic fee is paid with every scheduled
    // payment, beside it (ScheduleRow::fee).
    std::vector<Money> fees;
    Money financedFee = 0;
    Money periodicFee = 0;
    // The payments actually made, any order (PaymentsMade.h). None: the schedule as
    // planned. Given, the schedule replays them by their dates and goes on from the next
    // scheduled date after the last one.
    std::vector<PaymentMade> paymentsMade;
    InterestMethod interestMethod = InterestMethod::Actuarial;
    AfterPayments afterPayments = AfterPayments::Term;
};

// Whether a day count or a first payment date was given: the rows then show their days
// and the outputs their calendar inputs.
bool calendarInputsGiven(const ScheduleInputs& inputs);

// When a day count other than periodic meets a compounding other than the payment
// frequency, the day count charges the annual rate by the dates and the compounding does
// not apply: the notice that says so (a window shows it beside the fields, pelmora-calc on
// standard error); none otherwise.
std::optional<std::string> calendarNotice(const ScheduleInputs& inputs);
// The compounding frequencies a rate may be quoted with.
inline constexpr int kCompoundingFrequencies[] = {1, 2, 4, 12, 24, 26, 52, 360, 365};
// "There is no compounding of 3 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"
std::string unknownCompoundingMessage(int perYear);

struct ScheduleRow {
    int number = 0; // 1-based payment number; 0 for the interest paid on the loan date
    std::chrono::year_month_day date;
    Money payment = 0;   // the regular part paid: interest + principal
    Money interest = 0;  // this period's interest
    Money principal = 0; // payment - interest
    Money extra = 0;     // the extra paid on top of the payment, all of it principal
    Money balance = 0;   // owed after this row
    Money interestSoFar = 0;
    bool isBalloon = false; // the last row of a payment too small to repay the loan in time
    // The days of the period this payment ends: the 30/360 days under 30/360, else the
    // calendar days from the previous payment (the loan date for the first); 0 for a
    // payment on the loan date.
    int days = 0;
    DecimalRate rate; // the annual rate in force for this payment, as typed
    // The payment is below the interest: the principal is negative and the balance grows.
    bool isNegativeAmortization = false;
    Money fee = 0; // the periodic fee paid with this payment, not part of `payment`
    // With payments made: whether the row is a payment made, a scheduled period with none
    // in it, or a payment still to come; and the interest carried unpaid after it (the
    // US Rule; the payment then also paid what `unpaidInterest` fell by).
    RowKind kind = RowKind::Scheduled;
    Money unpaidInterest = 0;

    Money totalPaid() const { return payment + extra; }
};

// One calendar year of the schedule (by the payments' dates).
struct ScheduleYear {
    int year = 0;
    int paymentCount = 0;
    Money paid = 0; // payments and extras
    Money interest = 0;
    Money principal = 0; // of the regular payments
    Money extra = 0;
    Money balance = 0; // at the year's end
};

struct ScheduleTotals {
    Money regularPayment = 0; // the payment used: given, or the level payment
    int paymentsScheduled = 0;
    int paymentsMade = 0; // fewer than scheduled when the loan ends early
    Money totalPaid = 0;  // all payments and extras
    Money totalInterest = 0;
    Money totalExtra = 0;
    std::chrono::year_month_day payoffDate; // the last row's date
    Money balloon = 0;                      // the last payment when it is a balloon, else 0
    Money lastPayment = 0; // the last row's payment, which takes up what the calendar changes
    // Against the same schedule without any extra; all 0 without extras.
    bool hasExtras = false;
    Money interestWithoutExtras = 0;
    int paymentsWithoutExtras = 0;
    Money interestSaved = 0;
    int paymentsSaved = 0;
    // The rounded level payment that did not reduce the balance in every period and was
    // raised to the smallest cent that does; none when it needed no raise.
    std::optional<Money> levelPaymentRaisedFrom;
    int firstNegativeAmortization = 0; // the first such payment's number; 0: none
    // The regular payment in force at the end, after every recast; with ExtraEffect::Payment.
    std::optional<Money> lastRegularPayment;
    Money feesPaid = 0; // upfront, financed and periodic fees together
    // With payments made: what they paid (fees included), the interest accrued up to the
    // last of them, the interest then still unpaid (US Rule) and the balance after it.
    Money paidToDate = 0;
    Money interestToDate = 0;
    Money unpaidInterest = 0;
    Money balanceAfterPayments = 0;
};

struct Schedule {
    double periodRate = 0; // the rate per period the interest was computed with (the
                           // double nearest to it, for showing; the interest used it exactly)
    std::vector<ScheduleRow> rows;
    std::vector<ScheduleYear> years;
    ScheduleTotals totals;
    // With extras: the balance after each payment of the same schedule without extras
    // (index i for rows[i], so n - 1 for payment n unless a row 0 comes first; the payment
    // dates are the same). Empty without extras.
    std::vector<Money> balancesWithoutExtras;
    // A day count or a first payment date was given: the rows' days are shown (the CSV's
    // Days column); without them the outputs stay as they were before the calendar.
    bool showsDays = false;
    // The payments from which a rate change applies, in order (for the chart's marks).
    std::vector<int> rateChangePayments;
    // Whether the rate differs between rows (a change to another rate took effect).
    bool rateVaries = false;
    // Payments made were replayed: the rows have kinds and the totals the figures to date.
    bool replaysPayments = false;
};

// Which input a problem is about, so a window can show the message beside its field.
enum class ScheduleField {
    Loan,
    Rate,
    PaymentsPerYear,
    Payments,
    Payment,
    LoanDate,
    Timing,
    ExtraAmount,
    ExtraFrom,
    ExtraTo,
    Lump,       // ScheduleProblem::index says which one
    Schedule,   // the schedule as a whole (an amount that outgrows the cents)
    RateChange, // ScheduleProblem::index: the position in ScheduleInputs::rateChanges
    AfterRateChange,
    Compounding,
    InterestOnly,
    ExtraEffect,
    Repayment,
    Fee, // an upfront fee; ScheduleProblem::index says which one
    FinancedFee,
    PeriodicFee,
    DayCount,
    FirstPayment,
    OddInterest,
    OddDays,
    Payoff,       // the date a payoff is quoted for
    PaymentsMade, // ScheduleProblem::index: the position in ScheduleInputs::paymentsMade
    InterestMethod,
    AfterPayments,
};

struct ScheduleProblem {
    ScheduleField field;
    int index = -1; // position in ScheduleInputs::lumps, rateChanges, fees or paymentsMade
    std::string message;
};

// The error computeSchedule throws: a CalcError whose message is the user-facing text,
// with the field it is about.
class ScheduleError : public CalcError {
public:
    ScheduleError(ScheduleField field, int index, const std::string& message)
        : CalcError(message), field_(field), index_(index) {}
    explicit ScheduleError(const ScheduleProblem& problem)
        : ScheduleError(problem.field, problem.index, problem.message) {}
    ScheduleField field() const { return field_; }
    int index() const { return index_; }

private:
    ScheduleField field_;
    int index_;
};

// The most payments a schedule holds (a 100-year daily loan has 36,500).
inline constexpr int kMaxSchedulePayments = 100000;

// Every problem of the inputs, in field order; empty when the schedule can be computed
// (an amount that outgrows Money while computing is still reported by computeSchedule).
std::vector<ScheduleProblem> checkSchedule(const ScheduleInputs& inputs);

// The schedule; throws ScheduleError with the first problem checkSchedule finds, or
// when an amount outgrows Money.
Schedule computeSchedule(const ScheduleInputs& inputs);

// The exact rate per period of the inputs' annual rate (see ScheduleInterest.h).
PeriodRate schedulePeriodRate(const ScheduleInputs& inputs);
// Everything the schedule's interest at the annual rate `annual` depends on besides the
// balance and the dates: its period rate, day count, rounding and odd first period.
InterestTerms scheduleInterestTerms(const ScheduleInputs& inputs, DecimalRate annual);

// The payment, rounded to the cent by the inputs' rounding rule, that repays the loan (and
// the financed fee) in the given number of payments at the given timing; a zero rate
// divides the loan evenly. The inputs' payment, extras and date are not used. Throws
// ScheduleError for inputs checkSchedule refuses.
Money levelPayment(const ScheduleInputs& inputs);

// The date of payment `number` (1-based) of a loan taken on loanDate; see the .cpp for
// the calendar rules. Each frequency steps from the loan date itself (not from the
// previous payment), so a 31st stays the 31st after a short month.
std::chrono::year_month_day paymentDate(std::chrono::year_month_day loanDate, int paymentsPerYear,
                                        PaymentTiming timing, int number);

// The date of payment `number` of the inputs' schedule: from the first payment date when
// one is given (payment k falls k - 1 periods after it), else as paymentDate.
std::chrono::year_month_day schedulePaymentDate(const ScheduleInputs& inputs, int number);

// Months per period for the frequencies that step by calendar months (1, 2, 4 and 12 a
// year), else 0: the others step by whole days.
int monthsPerPeriod(int paymentsPerYear);

// The date `periods` periods after `start` for the frequency (periods >= 0).
std::chrono::year_month_day stepDate(std::chrono::year_month_day start, int paymentsPerYear,
                                     int periods);

// ISO 8601 calendar date texts, "2026-01-31".
std::string formatIsoDate(std::chrono::year_month_day date);
// The same text written at `at`: at most kMaxDateChars characters; returns the end.
inline constexpr std::size_t kMaxDateChars = 24;
char* writeIsoDate(char* at, std::chrono::year_month_day date);
// Reads "YYYY-MM-DD" (years 1 to 9999); throws CalcError naming the text for anything
// else or a date that does not exist ("2026-02-30").
std::chrono::year_month_day parseIsoDate(std::string_view text);

// The texts of the timing values: "end", "begin".
const char* timingName(PaymentTiming timing);

// The texts of the terms' values, as the command line and JSON name them.
const char* afterRateChangeName(AfterRateChange rule); // "payment", "term"
const char* extraEffectName(ExtraEffect effect);       // "term", "payment"
const char* repaymentName(Repayment repayment);        // "level", "equal-principal"
std::optional<AfterRateChange> parseAfterRateChange(std::string_view text);
std::optional<ExtraEffect> parseExtraEffect(std::string_view text);
std::optional<Repayment> parseRepayment(std::string_view text);

// Whether the inputs use any term beyond the plain schedule (rate changes, another
// compounding, interest-only payments, recasts, equal principal).
bool hasLoanTerms(const ScheduleInputs& inputs);

} // namespace pelmora
