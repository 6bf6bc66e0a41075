/*
 * Checks the loan terms beyond a plain loan and turns rate changes into payment numbers. A change
 * given by date is resolved by a binary search over the schedule's own payment dates, and
 * resolveRateChanges and checkLoanTerms share that resolution, so both settle on the same payment.
 * checkLoanTerms appends at most one problem per rate change and at most one per other term. When
 * countsOk is false, it leaves out the checks that need sound counts and dates. The name and parse
 * functions map the three term enums to their words and back.
 */
#include "ScheduleTerms.h"

#include <algorithm>

namespace pelmora {

using namespace std::chrono;

// Two rates compare equal once trailing zero decimals are stripped from copies: {650, 2} drops to
// {65, 1}, so 6.50 and 6.5 match, while {65, 1} and {65, 2} stay different.
bool sameRate(DecimalRate a, DecimalRate b) {
    const auto normalized = [](DecimalRate r) {
        while (r.decimals > 0 && r.units % 10 == 0) {
            r.units /= 10;
            --r.decimals;
        }
        return r;
    };
    return normalized(a) == normalized(b);
}

namespace {

// The first payment whose date is on or after `date`, or payments + 1 when none is. The
// dates are the schedule's own, so a first payment date moves them all.
int firstPaymentOnOrAfter(const ScheduleInputs& in, year_month_day date) {
    // Binary search for the lowest payment dated on or after `date`, taking the dates to rise with
    // the payment number. high starts at payments + 1, so a date after the last payment gives
    // payments + 1. With 360 payments and a date between payments 12 and 13, the result is 13.
    int low = 1, high = in.payments + 1; // the answer lies in [low, high]
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sys_days{schedulePaymentDate(in, middle)} >= sys_days{date})
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int resolvedPayment(const ScheduleInputs& in, const RateChange& change) {
    return change.fromDate ? firstPaymentOnOrAfter(in, *change.fromDate) : change.fromPayment;
}

std::string changeName(const RateChange& change) {
    return change.fromDate ? "The rate change from " + formatIsoDate(*change.fromDate)
                           : "The rate change at payment " + std::to_string(change.fromPayment);
}

} // namespace

std::vector<ResolvedRateChange> resolveRateChanges(const ScheduleInputs& in) {
    std::vector<ResolvedRateChange> resolved;
    resolved.reserve(in.rateChanges.size());
    for (std::size_t i = 0; i < in.rateChanges.size(); ++i) {
        const int payment = resolvedPayment(in, in.rateChanges[i]);
        // Changes out of range are dropped here without a word; their messages come from
        // checkLoanTerms.
        if (payment >= 2 && payment <= in.payments)
            resolved.push_back({payment, in.rateChanges[i].rate, static_cast<int>(i)});
    }
    // stable_sort keeps two changes that resolve to the same payment in input order, and index
    // still tells them apart.
    std::stable_sort(resolved.begin(), resolved.end(),
                     [](const auto& a, const auto& b) { return a.payment < b.payment; });
    return resolved;
}

void checkLoanTerms(const ScheduleInputs& in, bool countsOk,
                    std::vector<ScheduleProblem>& problems) {
    const auto refuse = [&](ScheduleField field, std::string message, int index = -1) {
        problems.push_back(ScheduleProblem{field, index, std::move(message)});
    };

    // seenAt maps a payment number to the index of the first change resolved to it, with -1 for
    // none. It is sized payments + 1, so payment n is a valid index. It stays empty without sound
    // counts, when the checks that index it are skipped.
    std::vector<int> seenAt(countsOk ? static_cast<std::size_t>(in.payments) + 1 : 0, -1);
    for (std::size_t i = 0; i < in.rateChanges.size(); ++i) {
        const RateChange& change = in.rateChanges[i];
        const int index = static_cast<int>(i);
        // Each failed check ends with continue, so a change gets at most one problem, the first in
        // this order.
        if (change.rate.isNegative()) {
            refuse(ScheduleField::RateChange, changeName(change) + " has a negative rate", index);
            continue;
        }
        if (change.rate.decimals < 0 || change.rate.decimals > kMaxRateDecimals) {
            refuse(ScheduleField::RateChange,
                   changeName(change) + " has more than " + std::to_string(kMaxRateDecimals) +
                       " decimals",
                   index);
            continue;
        }
        if (change.fromDate && !change.fromDate->ok()) {
            refuse(ScheduleField::RateChange, "A rate change's date does not exist", index);
            continue;
        }
        if (!change.fromDate && change.fromPayment < 2) {
            refuse(ScheduleField::RateChange,
                   changeName(change) +
                       " is too early: a rate change applies from payment 2 or later",
                   index);
            continue;
        }
        // Without sound counts and dates, a change's payment can't be resolved, so the range and
        // duplicate checks wait.
        if (!countsOk)
            continue;
        const int payment = resolvedPayment(in, change);
        // A numbered change below 2 was refused above, so only a date can still resolve to payment
        // 1 here.
        if (change.fromDate && payment < 2) {
            refuse(ScheduleField::RateChange,
                   changeName(change) + " falls on the first payment (" +
                       formatIsoDate(schedulePaymentDate(in, 1)) +
                       ") or before it: a rate change applies from payment 2 or later",
                   index);
        } else if (payment > in.payments) {
            refuse(ScheduleField::RateChange,
                   changeName(change) + " is after the last payment " +
                       std::to_string(in.payments) +
                       (change.fromDate
                            ? " (" + formatIsoDate(schedulePaymentDate(in, in.payments)) + ")"
                            : std::string()),
                   index);
        } else if (seenAt[payment] >= 0) {
            refuse(ScheduleField::RateChange,
                   "Two rate changes apply from payment " + std::to_string(payment), index);
        } else {
            seenAt[payment] = index;
        }
    }

    // An enum value outside its named ones, such as one cast from a number, is refused.
    if (in.afterRateChange != AfterRateChange::Payment &&
        in.afterRateChange != AfterRateChange::Term)
        refuse(ScheduleField::AfterRateChange, "After a rate change, the payment or the term");

    // A compounding of 0 skips this check; hasLoanTerms also counts 0 as no compounding term.
    if (in.compoundingPerYear != 0 &&
        std::find(std::begin(kCompoundingFrequencies), std::end(kCompoundingFrequencies),
                  in.compoundingPerYear) == std::end(kCompoundingFrequencies))
        refuse(ScheduleField::Compounding, unknownCompoundingMessage(in.compoundingPerYear));

    // The else-if chain reports only the first problem that applies. With unsound counts, the
    // count check is passed over and the timing check comes next.
    if (in.interestOnly < 0) {
        refuse(ScheduleField::InterestOnly, "The interest-only payments must be 0 or more");
    } else if (in.interestOnly > 0) {
        if (countsOk && in.interestOnly >= in.payments)
            refuse(ScheduleField::InterestOnly,
                   "The interest-only payments (" + std::to_string(in.interestOnly) +
                       ") must be fewer than the payments (" + std::to_string(in.payments) + ")");
        else if (in.timing == PaymentTiming::Begin)
            refuse(ScheduleField::InterestOnly, "Interest-only payments do not go with payments "
                                                "at the beginning of each period");
        else if (in.payment)
            refuse(ScheduleField::InterestOnly,
                   "Interest-only payments do not go with a given payment (the payment after "
                   "them is the level payment)");
    }

    if (in.extraEffect != ExtraEffect::Term && in.extraEffect != ExtraEffect::Payment)
        refuse(ScheduleField::ExtraEffect, "An extra shortens the term or lowers the payment");

    if (in.repayment == Repayment::EqualPrincipal) {
        if (in.payment)
            refuse(ScheduleField::Repayment,
                   "Equal-principal repayment does not go with a given payment (each payment "
                   "is the principal part plus its interest)");
    } else if (in.repayment != Repayment::Level) {
        refuse(ScheduleField::Repayment, "The repayment is level or equal-principal");
    }
}

std::string unknownCompoundingMessage(int perYear) {
    // The frequencies in this text are written out, so they have to be kept in step with
    // kCompoundingFrequencies by hand.
    return "There is no compounding of " + std::to_string(perYear) +
           " times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)";
}

bool hasLoanTerms(const ScheduleInputs& in) {
    // The rule after a rate change does nothing without one.
    return !in.rateChanges.empty() ||
           (in.compoundingPerYear != 0 && in.compoundingPerYear != in.paymentsPerYear) ||
           in.interestOnly != 0 || in.extraEffect != ExtraEffect::Term ||
           in.repayment != Repayment::Level;
}

// Any value but the named one gets the other word, so each of these returns one of two literals.
const char* afterRateChangeName(AfterRateChange rule) {
    return rule == AfterRateChange::Term ? "term" : "payment";
}
const char* extraEffectName(ExtraEffect effect) {
    return effect == ExtraEffect::Payment ? "payment" : "term";
}
const char* repaymentName(Repayment repayment) {
    return repayment == Repayment::EqualPrincipal ? "equal-principal" : "level";
}

// Exact, case-sensitive matches of the words the name functions give; no spaces are trimmed, and
// any other text yields nullopt.
std::optional<AfterRateChange> parseAfterRateChange(std::string_view text) {
    if (text == "payment")
        return AfterRateChange::Payment;
    if (text == "term")
        return AfterRateChange::Term;
    return std::nullopt;
}
std::optional<ExtraEffect> parseExtraEffect(std::string_view text) {
    if (text == "term")
        return ExtraEffect::Term;
    if (text == "payment")
        return ExtraEffect::Payment;
    return std::nullopt;
}
std::optional<Repayment> parseRepayment(std::string_view text) {
    if (text == "level")
        return Repayment::Level;
    if (text == "equal-principal")
        return Repayment::EqualPrincipal;
    return std::nullopt;
}

} // namespace pelmora
