#include "Shared/LocaleNumbers.h"

#include <QChar>

namespace {

bool spaceLike(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The locale with its digits grouped: QLocale::c() leaves groups out by default, and
// money reads better grouped in every locale.
QLocale grouped(QLocale locale) {
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

QString example(NumberKind kind, const QLocale& locale) {
    const QLocale group = grouped(locale);
    const QString point = locale.decimalPoint();
    switch (kind) {
    case NumberKind::Amount:
        return group.toString(1234567LL) + point + QStringLiteral("89 or 1234567") + point +
               QStringLiteral("89");
    case NumberKind::Rate:
        return QStringLiteral("6") + point + QStringLiteral("25");
    case NumberKind::Count:
        return QStringLiteral("360 or ") + group.toString(1200LL);
    }
    return {};
}

QString what(NumberKind kind) {
    switch (kind) {
    case NumberKind::Amount:
        return QStringLiteral("an amount");
    case NumberKind::Rate:
        return QStringLiteral("a rate");
    case NumberKind::Count:
        return QStringLiteral("a whole number");
    }
    return {};
}

} // namespace

LocaleReading readLocaleNumber(const QString& typed, NumberKind kind, const QLocale& locale) {
    const QLocale group = grouped(locale);
    const QString groupSeparator = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const bool spaceGroups = groupSeparator.size() == 1 && spaceLike(groupSeparator.front());
    auto refused = [&] {
        LocaleReading reading;
        reading.problem = QStringLiteral("'%1' does not read as %2: write it as %3")
                              .arg(typed, what(kind), example(kind, locale));
        return reading;
    };

    QString text = typed;
    // Blanks at the ends go; inside, a space-like character is the group separator of a
    // locale that groups with one, and a stray blank anywhere else.
    while (!text.isEmpty() && text.front().isSpace())
        text.remove(0, 1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (spaceGroups)
        for (QChar& c : text)
            if (spaceLike(c))
                c = groupSeparator.front();

    bool negative = false;
    if (kind != NumberKind::Count) {
        if (text.startsWith(locale.negativeSign()) || text.startsWith(QLatin1Char('-'))) {
            negative = true;
            text.remove(0, text.startsWith(QLatin1Char('-')) ? 1 : locale.negativeSign().size());
        } else if (text.startsWith(locale.positiveSign()) || text.startsWith(QLatin1Char('+'))) {
            text.remove(0, text.startsWith(QLatin1Char('+')) ? 1 : locale.positiveSign().size());
        }
    }

    const qsizetype pointAt = text.indexOf(point);
    const QString whole = pointAt < 0 ? text : text.left(pointAt);
    const QString fraction = pointAt < 0 ? QString() : text.mid(pointAt + point.size());
    if (pointAt >= 0 && kind == NumberKind::Count)
        return refused();
    if (whole.isEmpty() && fraction.isEmpty())
        return refused();

    std::string decimal = negative ? "-" : "";
    if (whole.isEmpty()) {
        decimal += '0';
    } else {
        // Only digits and group separators; QLocale then checks that the groups sit where
        // the locale puts them (in threes, or as Indian locales group), and gives the value.
        QString digits;
        for (QChar c : whole) {
            if (c.isDigit())
                digits += QChar(u'0' + c.digitValue());
            else if (QString(c) != groupSeparator)
                return refused();
        }
        if (digits.isEmpty())
            return refused();
        bool ok = false;
        if (digits != whole)
            group.toLongLong(whole, &ok);
        else
            ok = true; // no groups at all: any length of digits
        if (!ok)
            return refused();
        decimal += digits.toStdString();
    }
    if (pointAt >= 0) {
        decimal += '.';
        if (fraction.isEmpty() && whole.isEmpty())
            return refused();
        for (QChar c : fraction) {
            if (!c.isDigit())
                return refused(); // a second separator, a group in the decimals, a letter
            decimal += static_cast<char>('0' + c.digitValue());
        }
        if (fraction.isEmpty())
            decimal.pop_back(); // "250." is 250
    }
    return {decimal, {}};
}

QString formatLocaleMoney(pelmora::Money cents, const QLocale& locale) {
    // The whole units through QLocale for the groups, the cents appended: exact for every
    // amount, where a double would lose cents beyond 2^53.
    const bool negative = cents < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    const unsigned long long units = magnitude / 100, hundredths = magnitude % 100;
    QString text = grouped(locale).toString(static_cast<qulonglong>(units)) +
                   locale.decimalPoint() +
                   QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    return negative ? locale.negativeSign() + text : text;
}

QString formatLocaleCount(long long count, const QLocale& locale) {
    return grouped(locale).toString(static_cast<qlonglong>(count));
}

QString formatLocaleDecimal(const std::string& decimal, const QLocale& locale) {
    QString text;
    for (char c : decimal) {
        if (c == '.')
            text += locale.decimalPoint();
        else if (c == '-')
            text += locale.negativeSign();
        else
            text += QLatin1Char(c);
    }
    return text;
}
