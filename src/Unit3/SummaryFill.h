#pragma once

#include "Unit3/SummaryTexts.h"
#include "core/ComputeMode.h"

#include <functional>

namespace pelmora {

// The main window's texts the summary copies. taxesPerPeriod and
// insurancePerPeriod are the hidden share fields the calculation writes ("0" when
// taxes and insurance are not included).
struct SummarySources {
    QString loan;
    QString frequency; // the frequency list's text as shown, e.g. "Monthly 12"
    QString per;
    QString rat;
    QString pmt;
    QString tot;
    QString ip;
    QString tap;
    QString taxesPerPeriod;
    QString insurancePerPeriod;
};

// Writes the thirteen figures in their order: texts copied as they stand, only
// Edit12 computed, as the two shares' sum in "0.00". A share that does not convert
// stops it with the conversion error after Edit11, the fields before keeping
// their new texts.
void fillSummary(SummaryTexts& fields, const SummarySources& sources, char decimalSeparator);

// The body, headers and selection of the result table as the cell summary reads them.
struct CellSelection {
    std::function<QString(int col, int row)> cell; // (0, r) row header, (c, 0) column header
    int left = 1;
    int top = 1;
    int right = 1;
    int bottom = 1;
};

// Replaces the figures the selected table cell stands for, after fillSummary.
// Each mode makes three passes over the selection, rows top to bottom and columns
// left to right, each visit overwriting the same field, so the bottom-right cell
// with its headers decides; but every conversion on the way happens, so a text
// that does not convert stops it where the passes meet it (in Payment mode at the
// end of each row), with the fields written so far kept.
void summarizeCell(SummaryTexts& fields, ComputeMode mode, const CellSelection& selection,
                   const QString& taxesPerPeriod, const QString& insurancePerPeriod,
                   char decimalSeparator);

} // namespace pelmora
