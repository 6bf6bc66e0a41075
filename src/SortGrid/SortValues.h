#pragma once

#include <QLocale>
#include <QString>
#include <stdexcept>

namespace pelmora {

// A cell text that does not read as a value of the style being tried.
class SortConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the value readings depend on: the decimal separator of numbers and the locale
// whose date and time formats are accepted.
struct TSortFormat {
    char DecimalSeparator = '.';
    QLocale Locale = QLocale::c();
};

// The format of the running (or last) sort, set together with ActiveSortOptions.
extern TSortFormat ActiveSortFormat;

// Numbers read exactly as the calculation reads its fields (TextToExtended).
long double SortNumber(const QString& text, const TSortFormat& format);

// Dates with an optional time of day, as a count of days (the time as a fraction).
// Accepted, after trimming spaces: the locale's short and long date formats, ISO
// yyyy-MM-dd, and d/M/yyyy or d.M.yyyy style forms the locale's short format implies
// (the locale's order of day, month and year, with one or two digit days and months and
// two or four digit years); optionally followed by a space and a time as below. A time
// without a date is not a date, so a column of times is told apart as times.
double SortDateTime(const QString& text, const TSortFormat& format);

// Times of day as a fraction of a day: H:mm, H:mm:ss (24 hours), each optionally followed
// by the locale's AM/PM designators (then 12 hours), and the locale's short and long time
// formats.
double SortTime(const QString& text, const TSortFormat& format);

} // namespace pelmora
