#pragma once

#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QString>

#include <functional>
#include <vector>

class QChart;
class QIODevice;
class QPagedPaintDevice;
class ScheduleTable;

// What page 1 of the report says besides its charts: a title, the inputs and the
// totals, each as caption and value texts.
struct ReportFigures {
    using Lines = QList<QPair<QString, QString>>;
    QString title;
    Lines inputs;
    Lines totals;
};

// The report's page: the paper given, portrait, 15 mm margins all round. The PDF export,
// print to file and the printer all use it, so no printer clips a column and a printed
// page matches the exported one.
QPageLayout scheduleReportLayout(const QPageSize& paper);

// Told before each page is painted: `done` pages of the `total` asked for are on the
// device. Returns false to stop the report there.
using ReportProgress = std::function<bool(int done, int total)>;

// Paints the schedule report on a paged device (a PDF writer or a printer): page 1 holds
// the title, the inputs, the totals and the charts one under the other; the table follows
// on the pages after it, its column titles repeated at the top of each; every page ends in
// "Page n of m". Only pages fromPage to toPage are put on the device (0: to the last), as
// a print dialog's page range asks; they keep their numbers "of m". A range that starts
// after the last page paints nothing and begins no painter (the caller can tell from the
// page count returned). The charts are drawn as given, not owned, and must not be in a
// scene. Returns m, the number of pages of the whole report; 0 when the device would not
// take a painter.
int paintScheduleReport(QPagedPaintDevice& device, const ReportFigures& figures,
                        const std::vector<QChart*>& charts, const ScheduleTable& table,
                        int fromPage = 1, int toPage = 0, const ReportProgress& onPage = {});

// The same report as a PDF document written to `out`, as paintScheduleReport paints it on a
// QPdfWriter with this page layout, its title the figures' and its creator `creator`, only
// much faster: page 1 is painted, the table's pages are written as text in the standard
// Helvetica fonts. A table with a character those fonts' encoding lacks is painted
// whole. Returns m as paintScheduleReport does; `onPage` is told before each page and
// stops the document when it returns false, leaving `out` incomplete. A failed write to
// `out` stops the document too: the device keeps the reason.
int writeScheduleReportPdf(QIODevice& out, const QPageLayout& pageLayout, const QString& creator,
                           const ReportFigures& figures, const std::vector<QChart*>& charts,
                           const ScheduleTable& table, int fromPage = 1, int toPage = 0,
                           const ReportProgress& onPage = {});
