#pragma once

// The comparison's figures as a person reads them, in the default locale's form, shared
// by the window's table and the printed report so that both say the same thing.

#include "core/BreakEven.h"
#include "core/Comparison.h"

#include <QColor>
#include <QPalette>
#include <QString>

// An amount for a person: grouped digits and the separators of the default locale.
QString groupedMoney(pelmora::Money cents);

// A date as every other figure of the program shows one: ISO 8601, "2057-01-15".
QString isoDate(std::chrono::year_month_day date);

// A figure of a row: "1,580.17", "360", "2057-01-31", "6.70 %"; "no rate" where an APR
// does not exist.
QString figureText(const pelmora::OfferFigures& figures, pelmora::ComparisonRow row);

// An offer's difference from the first in the row: "+69.00", "-0.20 pts", "+365 days";
// "" where either figure is missing.
QString differenceText(const pelmora::Comparison& comparison, std::size_t offer,
                       pelmora::ComparisonRow row);

// What a row's figure means, for its tooltip and a screen reader; "" for the plain ones.
QString rowExplanation(pelmora::ComparisonRow row);

// The break-even in one line: the saving per payment, the payment it is reached after
// and the saving over the loan's life.
QString breakEvenSummary(const pelmora::BreakEven& result);

// The background of a cell holding the best figure of its row: a green that keeps the
// palette's text readable (a contrast of 4.5:1 or more) on light and dark palettes alike.
QColor bestBackground(const QPalette& palette);

// The colour of an error message on the palette's window: a red that keeps 4.5:1.
QColor errorText(const QPalette& palette);
