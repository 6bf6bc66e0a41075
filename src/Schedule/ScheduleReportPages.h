#pragma once

// The schedule report laid out for its page: what the painting (ScheduleReport.cpp) and
// the PDF writer (ScheduleReportPdf.cpp) share, so that both put every text in one place.

#include "Schedule/ScheduleReport.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <bitset>
#include <vector>

class ScheduleTable;

namespace schedule_report {

// The painter works in points (1/72 inch) whatever the device's resolution, and the
// fonts are sized in pixels of that scaled painter, so a size of 9 reads as 9 points on
// a PDF writer's 1200 dpi and on a printer's 600 alike.
inline QFont reportFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

constexpr double kGap = 6;         // between blocks, points
constexpr double kCellPadding = 5; // inside a table cell, points

struct TableLayout {
    QFont font = reportFont(8);
    QFont headerFont = reportFont(8, true);
    std::vector<double> widths; // per column, points, adding up to the page width
    double rowHeight = 0;
    int rowsPerPage = 1;
    // The PDF fonts' codes of the titles' and cells' characters, and whether every
    // character has one: the PDF writer sets such a table in a standard font.
    bool encoded = true;
    std::bitset<256> codes;
};

// The report laid out once for its page: what both writers need.
struct ReportPages {
    double width = 0;  // of the printable area, points
    double height = 0; // of the printable area, points
    QFont footerFont = reportFont(8);
    double footerHeight = 0;
    TableLayout layout;
    int rows = 0;
    int pages = 0;
};

ReportPages layoutReport(const QPageLayout& pageLayout, const ScheduleTable& table);
QRectF footerRect(const ReportPages& report);
QString footerText(int page, int pages);

// Paints pages first to last of the report on the device; returns the report's page
// count, 0 when the device would not take a painter.
int paintPages(QPagedPaintDevice& device, const ReportPages& report, const ReportFigures& figures,
               const std::vector<QChart*>& charts, const ScheduleTable& table, int first, int last,
               const ReportProgress& onPage);

} // namespace schedule_report
