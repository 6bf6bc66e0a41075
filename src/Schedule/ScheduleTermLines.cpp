/*
 * Builds the report's extra Inputs lines from a ScheduleInputs, one caption and value pair for
 * each setting that differs from a plain loan. The order is fixed: calendar, rounding, rate
 * changes, compounding, interest-only payments, extras, repayment, fees. Money goes through
 * formatLocaleMoney and rates through formatLocaleDecimal, so figures follow the locale passed in.
 * Dates stay in ISO form.
 */
#include "Schedule/ScheduleTermLines.h"

#include "Shared/LocaleNumbers.h"

namespace {

QString dateText(std::chrono::year_month_day date) {
    return QString::fromStdString(pelmora::formatIsoDate(date));
}

} // namespace

ReportFigures::Lines scheduleTermLines(const pelmora::ScheduleInputs& in, const QLocale& locale) {
    using namespace pelmora;
    const auto money = [&](Money cents) { return formatLocaleMoney(cents, locale); };
    ReportFigures::Lines lines;
    if (calendarInputsGiven(in)) {
        lines.append({QStringLiteral("Day count"), QString::fromLatin1(dayCountName(in.dayCount))});
        // The first payment date is listed only inside the calendar case, so it never shows
        // without the day count.
        if (in.firstPayment)
            lines.append({QStringLiteral("First payment date"), dateText(*in.firstPayment)});
    }
    // Half-away rounding is the unlisted default; any other rule is named.
    if (in.rounding != RoundingRule::HalfAway)
        lines.append(
            {QStringLiteral("Rounding"), QString::fromLatin1(roundingRuleName(in.rounding))});
    if (!in.rateChanges.empty()) {
        QStringList changes;
        // All changes share one line joined by semicolons. Each gives its rate, then its date, or
        // its payment number when it has no date, as in "from payment 13".
        for (const RateChange& change : in.rateChanges)
            changes << formatLocaleDecimal(formatDecimalRate(change.rate), locale) +
                           QStringLiteral(" % from ") +
                           (change.fromDate ? dateText(*change.fromDate)
                                            : QStringLiteral("payment %1").arg(change.fromPayment));
        lines.append({QStringLiteral("Rate changes"), changes.join(QStringLiteral("; "))});
        // This rule line appears only alongside rate changes: Term keeps the payment, and any
        // other value recomputes it.
        lines.append({QStringLiteral("After a rate change"),
                      in.afterRateChange == AfterRateChange::Term
                          ? QStringLiteral("the payment stays")
                          : QStringLiteral("the payment is recomputed")});
    }
    // Zero compounding, or compounding equal to the payment frequency, is left out. With 12
    // payments a year and compounding of 365, the line reads "365 times a year".
    if (in.compoundingPerYear != 0 && in.compoundingPerYear != in.paymentsPerYear)
        lines.append({QStringLiteral("Compounding"),
                      QStringLiteral("%1 times a year").arg(in.compoundingPerYear)});
    if (in.interestOnly > 0)
        lines.append({QStringLiteral("Interest only"),
                      QStringLiteral("payments 1 to %1").arg(in.interestOnly)});
    if (in.extraEffect == ExtraEffect::Payment)
        lines.append({QStringLiteral("Extras"), QStringLiteral("lower the payment")});
    if (in.repayment == Repayment::EqualPrincipal)
        lines.append({QStringLiteral("Repayment"), QStringLiteral("equal principal")});
    if (!in.fees.empty()) {
        QStringList fees;
        // Each upfront fee is formatted on its own and the fees are joined, so several fees stay
        // apart on one line.
        for (const Money fee : in.fees)
            fees << money(fee);
        lines.append({QStringLiteral("Upfront fees"), fees.join(QStringLiteral("; "))});
    }
    if (in.financedFee != 0)
        lines.append({QStringLiteral("Financed fee"), money(in.financedFee)});
    if (in.periodicFee != 0)
        lines.append({QStringLiteral("Periodic fee"),
                      money(in.periodicFee) + QStringLiteral(" with every payment")});
    return lines;
}
