#pragma once

#include <QString>

#include <vector>

// The words of a PDF as poppler's pdftotext -bbox reads them, in points from the
// page's top-left corner. yMin is the baseline minus the font's ascent: the top of
// the text's cell.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// Runs pdftotext; on failure returns nothing and says why in *error.
std::vector<PdfWord> readPdfWords(const QString& pdfPath, QString* error);

// Where a phrase (words separated by single blanks) starts: the first word of a run
// of words that spell it left to right on one line and begins within `tolerance` of
// (x, y). Returns nullptr when there is none.
const PdfWord* findPhrase(const std::vector<PdfWord>& words, const QString& phrase, double x,
                          double y, double tolerance);

// The run of consecutive underscore-only words at the top of the text cell y: the
// extent of a rule drawn with "_" characters, as {xMin, xMax}; {0, 0} when absent.
std::pair<double, double> ruleExtent(const std::vector<PdfWord>& words, double y, double tolerance);
