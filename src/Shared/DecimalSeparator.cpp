/*
 * Gives the locale's decimal point as one ASCII char, else '.'.
 */
#include "Shared/DecimalSeparator.h"

#include <QLocale>

char decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.isEmpty() || point.front().unicode() > 0x7f)
        return '.';
    return static_cast<char>(point.front().unicode());
}
