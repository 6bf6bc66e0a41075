/*
 * Turns cell texts into comparable values for the numeric, time and date-time sort styles; each
 * reader either returns a value or throws SortConversionError. Numbers go through TextToExtended
 * with the format's decimal separator. A time is tried first as a fixed H:mm[:ss] clock form with
 * an optional AM/PM designator, then through the locale's time formats. A date is tried as a
 * numeric form ordered by the locale's short date format, then the locale's formats, then ISO.
 * SortDateTime returns a Julian day number with the time of day added as a fraction.
 */
#include "SortValues.h"

#include "core/CalcError.h"
#include "core/NumberText.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <array>
#include <optional>

namespace pelmora {

// Until a sort sets it, this holds the struct defaults: '.' as the separator and the C locale.
TSortFormat ActiveSortFormat;

long double SortNumber(const QString& text, const TSortFormat& format) {
    try {
        // A CalcError is rethrown as SortConversionError, so the sort's catch treats an unreadable
        // number as a tie instead of aborting.
        return TextToExtended(text.toStdString(), format.DecimalSeparator);
    } catch (const CalcError& error) {
        throw SortConversionError(error.what());
    }
}

namespace {

constexpr double kSecondsPerDay = 86400.0;

// H:mm or H:mm:ss, 24 hours, or 12 hours when an AM/PM designator follows.
std::optional<double> clockTime(QString text, const QLocale& locale) {
    text = text.trimmed();
    int meridiem = 0; // 1 = before noon, 2 = after noon
    // The locale's own designators are tried before the plain "AM"/"PM". An empty designator is
    // skipped, and the first one that matches wins.
    const std::array<std::pair<QString, int>, 4> designators{{{locale.amText(), 1},
                                                              {locale.pmText(), 2},
                                                              {QStringLiteral("AM"), 1},
                                                              {QStringLiteral("PM"), 2}}};
    for (const auto& [designator, kind] : designators) {
        if (!designator.isEmpty() && text.endsWith(designator, Qt::CaseInsensitive)) {
            // For example, "7:05 pm" becomes "7:05" with meridiem 2.
            text.chop(designator.size());
            text = text.trimmed();
            meridiem = kind;
            break;
        }
    }
    static const QRegularExpression clock(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = clock.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (meridiem != 0) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        // With a designator, hours must be 1..12: 12 AM gives 0, 12 PM gives 12, and 7 PM gives 7
        // + 12 = 19.
        hours = hours % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // For example, 6:00 gives 21600 / 86400 = 0.25.
    return (hours * 3600 + minutes * 60 + seconds) / kSecondsPerDay;
}

std::optional<double> timeOfDay(const QString& text, const QLocale& locale) {
    if (const auto time = clockTime(text, locale))
        return time;
    // Locale parsing is the fallback; milliseconds are divided by 86,400,000 to give the same day
    // fraction.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QTime time = locale.toTime(text.trimmed(), type);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / (kSecondsPerDay * 1000.0);
    }
    return std::nullopt;
}

// Three numbers in the order of the locale's short date format (day, month and year in
// whatever order it writes them), separated by '/', '.' or '-'. Two-digit years fall in
// 1950..2049.
std::optional<QDate> numericDate(const QString& text, const QLocale& locale) {
    static const QRegularExpression date(
        QStringLiteral("^(\\d{1,4})[./-](\\d{1,2})[./-](\\d{1,4})$"));
    const QRegularExpressionMatch match = date.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    std::array<std::pair<qsizetype, QChar>, 3> order{{{pattern.indexOf(QLatin1Char('d')), 'd'},
                                                      {pattern.indexOf(QLatin1Char('M')), 'M'},
                                                      {pattern.indexOf(QLatin1Char('y')), 'y'}}};
    // If the short format lacks any of d, M or y, day-month-year order is assumed.
    if (order[0].first < 0 || order[1].first < 0 || order[2].first < 0)
        order = {{{0, 'd'}, {1, 'M'}, {2, 'y'}}};
    // Sorting the pairs by their position in the pattern gives the field order. For "M/d/yy" the
    // order is M, d, y, so "3/14/24" reads as month 3, day 14, year 2024.
    std::sort(order.begin(), order.end());
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString field = match.captured(i + 1);
        const int value = field.toInt();
        switch (order[i].second.unicode()) {
        case 'd':
            day = value;
            break;
        case 'M':
            month = value;
            break;
        default:
            // Only one- and two-digit years are widened: 5 gives 2005, 49 gives 2049, 50 gives
            // 1950. Three or four digits are taken as written.
            year = field.size() <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
        }
    }
    const QDate result(year, month, day);
    // An impossible date such as month 13 yields nullopt, so calendarDate goes on to try the
    // locale formats.
    return result.isValid() ? std::optional<QDate>(result) : std::nullopt;
}

std::optional<QDate> calendarDate(const QString& text, const QLocale& locale) {
    if (const auto date = numericDate(text, locale))
        return date;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate date = locale.toDate(text, type);
        if (date.isValid())
            return date;
    }
    // ISO yyyy-MM-dd is tried last.
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? std::optional<QDate>(iso) : std::nullopt;
}

} // namespace

double SortTime(const QString& text, const TSortFormat& format) {
    // No date part is accepted here, only a time of day.
    if (const auto time = timeOfDay(text, format.Locale))
        return *time;
    throw SortConversionError(("'" + text + "' is not a valid time").toStdString());
}

double SortDateTime(const QString& text, const TSortFormat& format) {
    const QString trimmed = text.trimmed();
    // A date alone gives a whole number of days.
    if (const auto date = calendarDate(trimmed, format.Locale))
        return static_cast<double>(date->toJulianDay());
    // A date, a space and a time; the date itself may contain spaces (long formats).
    for (qsizetype space = trimmed.indexOf(QLatin1Char(' ')); space > 0;
         space = trimmed.indexOf(QLatin1Char(' '), space + 1)) {
        // Spaces are tried from the left, so a long-format date containing spaces is found once
        // enough of the text is taken before the split.
        const auto date = calendarDate(trimmed.left(space).trimmed(), format.Locale);
        if (!date)
            continue;
        // If the date reads but the rest is not a time, the loop goes on to the next space.
        if (const auto time = timeOfDay(trimmed.mid(space + 1), format.Locale))
            return static_cast<double>(date->toJulianDay()) + *time;
    }
    throw SortConversionError(("'" + text + "' is not a valid date and time").toStdString());
}

} // namespace pelmora
