#pragma once

// The comparison as a printed report: what the PDF export and the printer both put on
// paper. Page 1 holds each offer's name and inputs, every figure row with the best of
// each row marked, each offer's differences from the first and the refinancing result
// when the window shows one; page 2 the two charts, their legends naming every offer.
// Nothing of the window's controls is drawn: every word is set as text in points, so a
// PDF's text reads back with pdftotext.

#include <QList>
#include <QLocale>
#include <QPageLayout>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class QChart;
class QPagedPaintDevice;

struct CompareReport {
    using Lines = QList<QPair<QString, QString>>;
    struct Offer {
        QString name;
        Lines inputs; // caption and text
    };
    QString title;
    std::vector<Offer> offers;
    QStringList rowTitles;
    // cells[row][offer]: the figure as the window shows it, its best mark apart.
    std::vector<QStringList> figures;
    std::vector<std::vector<bool>> best;
    // differences[row][offer - 1]: each offer after the first against the first.
    std::vector<QStringList> differences;
    QString refinancing; // a heading's worth of who refinances whom; "" for none
    QString breakEven;   // the result in one line
    QString breakEvenNote;
};

// A4, or Letter where the locale measures in US units (the US, Canada's English...).
QPageSize reportPaper(const QLocale& locale = QLocale());
// The report's page: the paper given, portrait, 15 mm margins all round.
QPageLayout compareReportLayout(const QPageSize& paper);

// Paints the report on a paged device (a PDF writer or a printer). The charts are drawn
// as given, not owned, and must not be in a scene. Returns the number of pages, 0 when
// the device would not take a painter.
int paintCompareReport(QPagedPaintDevice& device, const CompareReport& report,
                       const std::vector<QChart*>& charts);
