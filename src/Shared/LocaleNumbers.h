#pragma once

#include "core/ScheduleMoney.h"

#include <QLocale>
#include <QString>

#include <string>

// Numbers as a person writes and reads them in their locale: the locale's decimal
// separator, and its group separator where it groups the digits as the locale does
// ("250,000.50" in English, "250.000,50" in German, "250 000,50" in French). A text that
// is neither a grouped nor an ungrouped number of the locale is refused with a message
// saying how to write it, never read as some other number: in English "250,5" would be
// neither 250.5 nor 2505.
//
// What reads is handed on as an exact decimal text ("-250000.5": ASCII digits, a full
// stop before the decimals, no groups), which the engine's own parsers turn into cents or
// an exact rate: no binary fraction ever stands between the text typed and the figure.

// What a field holds, for the message's example of how to write it.
enum class NumberKind {
    Amount, // money: "1,234,567.89"
    Rate,   // a percentage: "6.25"
    Count,  // a whole number: "360" or "1,200"
};

struct LocaleReading {
    std::string decimal; // the exact decimal text; empty when refused
    QString problem;     // why the text was refused; empty when it reads
    bool ok() const { return problem.isEmpty(); }
};

// Reads `text` as `locale` writes numbers. Blanks around the number are ignored; a space,
// no-break space or narrow no-break space stands for a locale's space-like group
// separator, as people type whichever their keyboard gives. A Count takes no decimals and
// no sign.
LocaleReading readLocaleNumber(const QString& text, NumberKind kind,
                               const QLocale& locale = QLocale());

// An amount of money with grouped digits and two decimals: "1,234,567.89", "-0.05".
QString formatLocaleMoney(pelmora::Money cents, const QLocale& locale = QLocale());
// A whole number with grouped digits: "36,500".
QString formatLocaleCount(long long count, const QLocale& locale = QLocale());
// An exact decimal text ("6.125") with the locale's separators, its digits kept.
QString formatLocaleDecimal(const std::string& decimal, const QLocale& locale = QLocale());
