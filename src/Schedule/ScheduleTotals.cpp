/*
 * Turns a computed schedule and its credit cost into the caption, value and explanation lines that
 * the window, the report and the clipboard share. scheduleTotalLines always opens with four lines:
 * payments made, total paid, total interest and payoff date. It then adds lines only where the
 * inputs or totals call for them, and closes with nine contract-cost lines in a fixed order.
 * reportLines drops the explanations for the report, and tabSeparatedText writes one caption and
 * value a line. Amounts and counts are formatted for the given locale, and dates in ISO form.
 */
#include "Schedule/ScheduleTotals.h"

#include "Shared/LocaleNumbers.h"
#include "core/Apr.h"
#include "core/Payoff.h"

const char* const kAprEuExplanation =
    "The yearly rate, compounded, at which the amount received equals every payment and fee "
    "discounted to the loan date (EU method, Directive 2008/48/EC, Annex I)";
const char* const kAprUsExplanation =
    "The rate per payment period at which the amount financed equals the payments, times the "
    "periods in a year (US actuarial method, Regulation Z, Appendix J)";

namespace {

// A rate as its rule rounds it, with the locale's decimal separator; where the flows have
// no rate, the reason.
QString rateText(const pelmora::AprResult& apr, std::string (*shown)(double),
                 const QLocale& locale) {
    // Without a rate, the problem string explains why, and an empty problem shows "none".
    // Otherwise the rule's own formatter fixes the digits before the locale supplies the decimal
    // separator.
    if (!apr.rate)
        return apr.problem.empty() ? QStringLiteral("none") : QString::fromStdString(apr.problem);
    return formatLocaleDecimal(shown(*apr.rate), locale) + QStringLiteral(" %");
}

// The last payment takes up what the days of a calendar or the lender's rounding change;
// the command line's totals show it on the same condition.
bool calendarShapesTheLastPayment(const pelmora::ScheduleInputs& in) {
    // True when calendar inputs are given or the rounding is other than half-away; only then is
    // the last payment's amount listed.
    return pelmora::calendarInputsGiven(in) || in.rounding != pelmora::RoundingRule::HalfAway;
}

} // namespace

TotalLines scheduleTotalLines(const pelmora::ScheduleInputs& inputs,
                              const pelmora::Schedule& schedule, const pelmora::CreditCost& cost,
                              const QLocale& locale) {
    const pelmora::ScheduleTotals& totals = schedule.totals;
    const auto money = [&](pelmora::Money cents) { return formatLocaleMoney(cents, locale); };
    const auto count = [&](long long n) { return formatLocaleCount(n, locale); };
    const auto date = [](std::chrono::year_month_day day) {
        return QString::fromStdString(pelmora::formatIsoDate(day));
    };

    // A loan paid off early reads like "118 of 120", while a full term shows the count alone.
    QString made = count(totals.paymentsMade);
    if (totals.paymentsMade < totals.paymentsScheduled)
        made += QStringLiteral(" of %1").arg(count(totals.paymentsScheduled));
    TotalLines lines{
        {QStringLiteral("Payments made"), made, {}},
        {QStringLiteral("Total paid"), money(totals.totalPaid), {}},
        {QStringLiteral("Total interest"), money(totals.totalInterest), {}},
        {QStringLiteral("Payoff date"), date(totals.payoffDate), {}},
    };
    // A balloon takes precedence: when there is one, the last payment line is not added even where
    // the calendar shapes it.
    if (totals.balloon > 0)
        lines.append({QStringLiteral("Balloon payment"), money(totals.balloon), {}});
    else if (calendarShapesTheLastPayment(inputs))
        lines.append({QStringLiteral("Last payment"), money(totals.lastPayment),
                      QStringLiteral("The last payment clears the balance, so it takes up what "
                                     "the days of each period and the rounding change")});
    // Zero means no payment fell below its interest; any other value is the number of the first
    // such payment.
    if (totals.firstNegativeAmortization != 0)
        lines.append({QStringLiteral("Negative amortization"),
                      QStringLiteral("from payment %1").arg(totals.firstNegativeAmortization),
                      QStringLiteral("The first payment below its interest: the balance grows")});
    if (totals.lastRegularPayment)
        lines.append({QStringLiteral("Last regular payment"), money(*totals.lastRegularPayment),
                      QStringLiteral("The regular payment after the last recast")});
    // The three extras lines come together, and only when the schedule has extras.
    if (totals.hasExtras) {
        lines.append({QStringLiteral("Total extra"), money(totals.totalExtra), {}});
        lines.append({QStringLiteral("Interest saved"), money(totals.interestSaved), {}});
        lines.append({QStringLiteral("Payments saved"), count(totals.paymentsSaved), {}});
    }
    // The payoff quote is computed only when a payoff date is set. Its three lines then appear
    // together, captioned with the date the quote returns.
    if (inputs.payoffDate) {
        // Throws ScheduleError like the schedule does; the window shows it beside the date.
        const pelmora::PayoffQuote quote =
            pelmora::payoffQuote(inputs, schedule, *inputs.payoffDate);
        lines.append({QStringLiteral("Payoff on %1").arg(date(quote.date)), money(quote.amount),
                      QStringLiteral("What clears the loan on that date: the balance after the "
                                     "payments due before it and the interest accrued since")});
        lines.append({QStringLiteral("Accrued interest"), money(quote.accruedInterest),
                      QStringLiteral("The interest from the last payment to the payoff date")});
        lines.append({QStringLiteral("Per diem"), money(quote.perDiem),
                      QStringLiteral("One day's interest on the balance: what each day later "
                                     "adds to the payoff")});
    }
    // Fees paid is listed only when it is nonzero, while the cost lines below it are appended for
    // every schedule.
    if (totals.feesPaid != 0)
        lines.append({QStringLiteral("Fees paid"), money(totals.feesPaid),
                      QStringLiteral("Upfront, financed and periodic fees together")});

    // The contract's cost: what a lender must quote, extras left out.
    lines.append({QStringLiteral("Amount received"), money(cost.amountReceived),
                  QStringLiteral("The loan less the upfront fees")});
    lines.append({QStringLiteral("Total amount payable"), money(cost.totalAmountPayable),
                  QStringLiteral("Every scheduled payment with its fee, extras left out")});
    lines.append({QStringLiteral("Total cost of credit"), money(cost.totalCostOfCredit),
                  QStringLiteral("The total amount payable less the amount received")});
    // A missing rate puts a sentence in the value cell, longer than the widest usual figure, so
    // the window wraps it rather than widening the column.
    lines.append({QStringLiteral("APR (EU)"), rateText(cost.aprEu, pelmora::aprEuText, locale),
                  QString::fromLatin1(kAprEuExplanation)});
    lines.append({QStringLiteral("APR (US)"), rateText(cost.aprUs, pelmora::aprUsText, locale),
                  QString::fromLatin1(kAprUsExplanation)});
    lines.append({QStringLiteral("Amount financed"), money(cost.amountFinanced),
                  QStringLiteral("The loan less the upfront fees; a financed fee is a prepaid "
                                 "finance charge")});
    lines.append({QStringLiteral("Finance charge"), money(cost.financeCharge),
                  QStringLiteral("The total of payments less the amount financed")});
    return lines;
}

// Only the explanations are dropped; the order and count of the lines are kept.
ReportFigures::Lines reportLines(const TotalLines& lines) {
    ReportFigures::Lines report;
    for (const TotalLine& line : lines)
        report.append({line.caption, line.value});
    return report;
}

QString tabSeparatedText(const TotalLines& lines) {
    // Every line, the last included, ends in a newline; an empty list gives an empty string.
    QString text;
    for (const TotalLine& line : lines)
        text += line.caption + QLatin1Char('\t') + line.value + QLatin1Char('\n');
    return text;
}
