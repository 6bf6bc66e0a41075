/*
 * Turns the core library's comparison values into texts a person reads in the default QLocale's
 * form, and picks colours that keep text readable. figureText and differenceText both switch on
 * the kind of a row: a percent is taken from the core's machine text with the locale's separators
 * put in, money goes through groupedMoney, counts through QLocale, and dates are shown in ISO
 * form. The colour helpers compute a contrast ratio from relative luminance and return the first
 * candidate that reaches 4.5, else a fallback from the palette.
 */
#include "Compare/CompareTexts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using pelmora::ComparisonRow;

namespace {

QString signedText(QString text, long long value) {
    // Only a positive value gets a "+"; a negative one already carries its sign, and zero carries
    // none.
    return value > 0 ? QStringLiteral("+") + text : text;
}

// A rate in percent for a person: the machine text's figures with the locale's decimal
// point, "5.18 %" or "5,18 %".
QString percentText(long long value, ComparisonRow row) {
    // The core's text is read as using "." and "-": in a locale with a decimal comma, "5.18"
    // becomes "5,18 %".
    return QString::fromStdString(pelmora::comparisonValueText(value, row))
               .replace(QLatin1Char('.'), QLocale().decimalPoint())
               .replace(QLatin1Char('-'), QLocale().negativeSign()) +
           QStringLiteral(" %");
}

// The contrast of two colours as accessibility guidelines measure it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, lighter over darker.
double luminance(const QColor& colour) {
    const auto linear = [](double c) {
        // The sRGB decoding of a channel in 0 to 1: a straight line near black, a power of 2.4
        // above it.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the ratio runs from 1 for equal colours to 21 for
    // black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest ratio either colour picker accepts.
constexpr double kReadable = 4.5;

// Of the candidates, the first that keeps `text` readable beside it; else the fallback.
QColor firstReadable(std::initializer_list<QColor> candidates, const QColor& text,
                     const QColor& fallback) {
    // The order of the candidates matters: the first that reaches the ratio wins, even where a
    // later one would contrast more.
    for (const QColor& candidate : candidates)
        if (contrast(candidate, text) >= kReadable)
            return candidate;
    return fallback;
}

} // namespace

QString groupedMoney(pelmora::Money cents) {
    const QLocale locale;
    const pelmora::Money whole = cents / 100;
    // Division truncates towards zero, so −150 cents gives whole −1 and rest 50, while −50 gives
    // whole 0; the sign is therefore taken from cents and placed in front once, giving "−1.50" and
    // "−0.50".
    const int rest = static_cast<int>(cents < 0 ? -(cents % 100) : cents % 100);
    QString text = locale.toString(static_cast<qlonglong>(whole < 0 ? -whole : whole));
    // The cents are padded to two digits: 5 reads "05".
    text += locale.decimalPoint() + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    return cents < 0 ? locale.negativeSign() + text : text;
}

QString isoDate(std::chrono::year_month_day date) {
    return QString::fromStdString(pelmora::formatIsoDate(date));
}

QString figureText(const pelmora::OfferFigures& figures, ComparisonRow row) {
    // A missing figure is caught before its kind is looked at.
    if (!figures.has(row))
        return QStringLiteral("no rate");
    switch (pelmora::comparisonRowKind(row)) {
    case pelmora::FigureKind::Percent:
        return percentText(figures.value(row), row);
    case pelmora::FigureKind::Money:
        return groupedMoney(figures.value(row));
    case pelmora::FigureKind::Count:
        return QLocale().toString(static_cast<qlonglong>(figures.value(row)));
    case pelmora::FigureKind::Date:
        // A date row shows the payoff date itself, not the row's numeric value.
        return isoDate(figures.payoffDate);
    }
    return {};
}

QString differenceText(const pelmora::Comparison& comparison, std::size_t offer,
                       ComparisonRow row) {
    if (!comparison.hasDifference(offer, row))
        return {};
    const long long difference = comparison.differenceFromFirst(offer, row);
    switch (pelmora::comparisonRowKind(row)) {
    case pelmora::FigureKind::Percent: // in percentage points
        // chopped(2) removes the " %" that percentText appends, so "−0.20 %" becomes "−0.20 pts".
        return signedText(percentText(difference, row), difference).chopped(2) +
               QStringLiteral(" pts");
    case pelmora::FigureKind::Money:
        return signedText(groupedMoney(difference), difference);
    case pelmora::FigureKind::Count:
        return signedText(QLocale().toString(static_cast<qlonglong>(difference)), difference);
    case pelmora::FigureKind::Date:
        return signedText(QLocale().toString(static_cast<qlonglong>(difference)), difference) +
               QStringLiteral(" days");
    }
    return {};
}

QString rowExplanation(ComparisonRow row) {
    switch (row) {
    case ComparisonRow::Fees:
        return QStringLiteral("Upfront, financed and periodic fees together");
    case ComparisonRow::TotalCostOfCredit:
        return QStringLiteral("What the contract costs beyond the amount received: interest and "
                              "fees, extra payments left out");
    case ComparisonRow::AprEu:
        return QStringLiteral("The yearly rate of everything paid, interest and fees (Directive "
                              "2008/48/EC, Annex I), to two decimals; the lowest is the cheapest "
                              "credit");
    case ComparisonRow::AprUs:
        return QStringLiteral("The rate per payment period of the payments, times the periods in "
                              "a year (Regulation Z, Appendix J), to three decimals");
    default:
        return {};
    }
}

QString breakEvenSummary(const pelmora::BreakEven& b) {
    // Without a break-even payment the middle part reads "never".
    return QStringLiteral("Saving per payment %1 \u2022 break-even %2 \u2022 lifetime saving %3")
        .arg(groupedMoney(b.savingPerPayment),
             b.breakEvenPayment ? QStringLiteral("after payment %1").arg(*b.breakEvenPayment)
                                : QStringLiteral("never"),
             groupedMoney(b.lifetimeSaving));
}

QColor bestBackground(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // A pale green under dark text, a deep one under light text.
    if (base.lightness() >= 128)
        return firstReadable({QColor(214, 240, 214), QColor(230, 246, 230)}, text, base);
    return firstReadable({QColor(28, 82, 40), QColor(22, 60, 30)}, text, base);
}

QColor errorText(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // The red is measured against the window's ground, and the plain window text colour is the
    // fallback.
    if (window.lightness() >= 128)
        return firstReadable({QColor(170, 0, 0), QColor(120, 0, 0)}, window,
                             palette.color(QPalette::WindowText));
    return firstReadable({QColor(255, 140, 140), QColor(255, 190, 190)}, window,
                         palette.color(QPalette::WindowText));
}
